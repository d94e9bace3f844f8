// SPDX-License-Identifier: MIT
// The hues of a frame the saver drew over a desktop of plain colours (the quadrant desktop's
// red, green, blue and white, or the primaries and their mixes): lit and textured, a colour
// keeps its hue but not its exact values.
#pragma once

#include "host/desktop/picture.h"

#include <cstdint>

enum class Hue { red, green, blue, yellow, cyan, magenta, white, black, other };

// The hue of one RGB pixel: each channel clearly high (100 or more) or clearly low (60 or less),
// or other.
Hue hueOf(const std::uint8_t* rgb);

// The hue at a point of the picture given as fractions of its size, from the top left.
Hue hueAt(const RgbPicture& picture, double x, double y);

// Over a grid of points, wherever the reference is clearly one of the quadrant desktop's four
// hues (its grid neighbours have it too, away from the blurred edges between them), the other
// picture, scaled to the same fractions, has that hue; and the reference shows all four.
void expectSameScene(const RgbPicture& reference, const RgbPicture& other);
