// One frame of a run: clear, camera transform, the effect's drawing and advance, camera motion,
// frame count and swap.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// Frames drawn since the process started; the clock of the wave formulas.
extern std::uint32_t frameCounter;

void drawFrame(HDC deviceContext);
