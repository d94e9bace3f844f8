// SPDX-License-Identifier: MIT
#include "common/projection_shape.h"

// Holds the one process-wide shape, not atomic, so write it before another thread reads it.
ProjectionShape projectionShape = ProjectionShape::fixed4By3;
