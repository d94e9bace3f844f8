// SPDX-License-Identifier: MIT
// The picture the program draws itself, shown where no desktop may or can be had: a landscape
// at dusk (sky, sun, hills, a lake with ripples), made of nobody else's image.
#pragma once

#include "host/desktop/picture.h"

// The picture at width x height, drawn to be shown stretched to the aspect shownAspect (width
// over height; the picture's own aspect when 0 or less), so that its round sun stays round. The
// same arguments always give the same pixels. Empty when the size is outside the bounds.
RgbPicture pictureDrawOwn(int width, int height, double shownAspect = 0);
