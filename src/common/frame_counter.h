// SPDX-License-Identifier: MIT
// FrameCounter: frames drawn since the process started, counted by the frame driver and read by
// the wave formulas as their clock.
#pragma once

#include <cstdint>

extern std::uint32_t frameCounter;
