// SPDX-License-Identifier: MIT
// The explode's wall, still: a store whose runs show the wall with the camera at rest, so that
// its first frame tiles the desktop as it was, and the check that a frame of a small screen does.
#pragma once

#include "host/desktop/picture.h"

// The settings store of a still wall.
extern const char* const kStillWallStore;

// At the resting camera's distance the wall of a small screen covers its middle: each quarter
// of the wall in frame shows the hue of that quarter of desktop.
void expectWallTilesDesktop(const RgbPicture& frame, const RgbPicture& desktop);
