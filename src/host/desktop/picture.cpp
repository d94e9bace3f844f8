// SPDX-License-Identifier: MIT
// Implements the RgbPicture helpers: the uniformity test and the aspect-keeping fit.
#include "host/desktop/picture.h"

#include <algorithm>
#include <cstring>

bool RgbPicture::uniform() const {
    if (empty())
        return true;
    const std::uint8_t* first = rgb.data();
    // Comparing each later pixel with the first is enough, and stops at the first difference. A
    // picture of one pixel skips the loop and is uniform.
    for (size_t at = 3; at < rgb.size(); at += 3) {
        if (std::memcmp(first, rgb.data() + at, 3) != 0)
            return false;
    }
    return true;
}

bool pictureSizeAllowed(long long width, long long height) {
    // The sides are tested before the area, so the product stays small. 16384 x 8192 is exactly
    // the largest area and passes; 16384 x 16384 passes the side tests but fails on area.
    return width > 0 && height > 0 && width <= pictureMaxSide && height <= pictureMaxSide &&
           width * height <= pictureMaxPixels;
}

namespace {

// The average colour of source's pixels in columns [x0, x1) and rows [y0, y1).
void averageBlock(const RgbPicture& source, int x0, int x1, int y0, int y1, std::uint8_t* out) {
    unsigned long long sums[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = source.rgb.data() + (static_cast<size_t>(y) * source.width) * 3;
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c)
                sums[c] += row[x * 3 + c];
        }
    }
    // Both ranges must hold at least one pixel, or this count is zero and the division below
    // fails. The division drops the fraction: 10 and 13 average to 11.
    unsigned long long count = static_cast<unsigned long long>(x1 - x0) * (y1 - y0);
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(sums[c] / count);
}

} // namespace

RgbPicture pictureFitInto(const RgbPicture& source, int width, int height) {
    RgbPicture fitted;
    if (source.empty() || !pictureSizeAllowed(width, height))
        return fitted;
    fitted.width = width;
    fitted.height = height;
    // The zero fill is the black frame; the loops below write only the centred rectangle.
    fitted.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    // The scale that fits the whole picture, and the centred rectangle it fills.
    double scale = std::min(static_cast<double>(width) / source.width,
                            static_cast<double>(height) / source.height);
    // A 400 x 300 source in a 1920 x 1080 frame has scale 3.6 and fills 1440 x 1080, with left at
    // 240. The minimum of 1 keeps a very thin picture from vanishing.
    int fillWidth = std::max(1, static_cast<int>(source.width * scale + 0.5));
    int fillHeight = std::max(1, static_cast<int>(source.height * scale + 0.5));
    int left = (width - fillWidth) / 2;
    int top = (height - fillHeight) / 2;
    for (int y = 0; y < fillHeight; ++y) {
        // Shrinking 10 rows to 4 gives the blocks 0-2, 2-5, 5-7 and 7-10, ends excluded, so each
        // source row is used once. Enlarging 2 rows to 4 gives starts 0, 0, 1, 1, and the minimum
        // of one row makes each block a single source row. Columns work the same way.
        int y0 = static_cast<int>(static_cast<long long>(y) * source.height / fillHeight);
        int y1 = std::max(
            y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * source.height / fillHeight));
        std::uint8_t* row = fitted.rgb.data() + (static_cast<size_t>(y + top) * width + left) * 3;
        for (int x = 0; x < fillWidth; ++x) {
            int x0 = static_cast<int>(static_cast<long long>(x) * source.width / fillWidth);
            int x1 = std::max(
                x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * source.width / fillWidth));
            averageBlock(source, x0, x1, y0, y1, row + x * 3);
        }
    }
    return fitted;
}
