// SPDX-License-Identifier: MIT
// A picture in memory for the desktop snapshot's sources (a screenshot, a grab, a file, the
// picture the program draws): 8-bit red, green, blue per pixel, rows from the top, no padding.
#pragma once

#include <cstdint>
#include <vector>

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // Every pixel of one colour (black included), as a compositor's failed grab can be.
    bool uniform() const;
};

// The largest side and area this layer decodes or copies; larger pictures are refused.
constexpr int pictureMaxSide = 16384;
constexpr long long pictureMaxPixels = 128LL * 1024 * 1024;

// Whether a width x height picture is within those bounds.
bool pictureSizeAllowed(long long width, long long height);

// source scaled to fit a width x height frame with its aspect kept, centred on black (area
// average when shrinking, nearest pixel when enlarging).
RgbPicture pictureFitInto(const RgbPicture& source, int width, int height);
