// SPDX-License-Identifier: MIT
// The screen's width and height in pixels (W and H), set once per run by the scene set-up and
// read by the effects, which lay out their geometry in these units.
#pragma once

#include <cstdint>

extern std::int32_t screenWidth;
extern std::int32_t screenHeight;
