// SPDX-License-Identifier: MIT
// The stretch of the desktop snapshot: each pixel of the result is the mean of the source pixels
// it covers, weighted by how much of each it covers, so that text and thin lines survive a
// shrink. Works in bands of rows on several threads.
#pragma once

#include <cstddef>
#include <cstdint>

// A picture of 32-bit pixels whose 8-bit red, green and blue channels lie at the given shifts.
struct PackedPixels {
    const std::uint32_t* pixels;
    std::int32_t width;
    std::int32_t height;
    std::size_t rowPixels; // from the start of one row to the next
    int redShift;
    int greenShift;
    int blueShift;
};

// Writes source, stretched to width x height, into out: rows in the source's order, each pixel
// the bytes blue, green, red. Does nothing unless all four sizes are positive.
void areaAverageStretch(const PackedPixels& source, std::int32_t width, std::int32_t height,
                        std::uint8_t* out);
