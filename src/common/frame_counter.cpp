// SPDX-License-Identifier: MIT
// FrameCounter: frames drawn since the process started, the clock of the wave formulas.
#include "common/frame_counter.h"

std::uint32_t frameCounter = 0;
