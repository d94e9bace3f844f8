// SPDX-License-Identifier: MIT
#include "common/wave_centre.h"

float OffsetX = 0.0f;
float OffsetY = 0.0f;
