// The picture the program draws itself, shown where no desktop may or can be had: a landscape
// at dusk (sky, sun, hills, a lake with ripples), made of nobody else's image.
#pragma once

#include "platform/pictures/picture.h"

// The picture at width x height; the same size always gives the same pixels. Empty when the
// size is outside the picture bounds.
RgbPicture pictureDrawOwn(int width, int height);
