// SPDX-License-Identifier: MIT
// One frame of a run: clear, camera transform, the effect's drawing and advance, camera motion,
// frame count and swap.
#pragma once

#include "common/frame_counter.h"
#include "platform/win32.h"

void drawFrame(HDC deviceContext);
