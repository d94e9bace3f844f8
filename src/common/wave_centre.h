// SPDX-License-Identifier: MIT
// The wave centre, in pixels: set to the middle of the screen by the scene set-up, read by the
// wave formulas, shown and edited by the configuration dialog. It is never stored.
#pragma once

extern float OffsetX;
extern float OffsetY;
