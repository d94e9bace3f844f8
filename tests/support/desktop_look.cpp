// SPDX-License-Identifier: MIT
#include "support/desktop_look.h"

#include "host/desktop/own_picture.h"

#include <cstddef>

namespace {

// The window runs from an eighth to half of the width and from a sixth to half of the height, far
// edges excluded: at 800x600, x 100 to 399 and y 100 to 299.
bool insideWindow(int x, int y, int width, int height) {
    return x >= width / 8 && x < width / 2 && y >= height / 6 && y < height / 2;
}

Rgb windowPixel(int x, int y, int width, int height) {
    const int top = height / 6;
    if (y < top + 24)
        return {40, 70, 150}; // title bar
    // Text repeats every 14 rows with ink on rows 4 and 5. Letters are 5 pixels wide and each
    // seventh cell stays blank as a word gap, so offsets 30 to 34 are empty.
    const int line = (y - top - 24) % 14;
    const bool letter = line >= 4 && line < 6 && ((x - width / 8) / 5) % 7 != 6 &&
                        x > width / 8 + 10 && x < width / 2 - 10;
    return letter ? Rgb{20, 20, 20} : Rgb{235, 235, 230};
}

} // namespace

std::function<Rgb(int x, int y)> desktopLook(int width, int height) {
    RgbPicture landscape = pictureDrawOwn(width, height);
    return [width, height, landscape = std::move(landscape)](int x, int y) -> Rgb {
        const int block = height / 10;
        const bool left = x < block, right = x >= width - block;
        const bool top = y < block, bottom = y >= height - block;
        // Corners go first, and each block passes one fixed corner pixel whatever x and y are.
        if ((left || right) && (top || bottom))
            return quadrantPicture(left ? 0 : width - 1, top ? 0 : height - 1, width, height);
        if (insideWindow(x, y, width, height))
            return windowPixel(x, y, width, height);
        // Without a landscape there are no bytes to index, so a gradient stands in.
        if (landscape.empty())
            return {static_cast<std::uint8_t>(x * 255 / width), 90,
                    static_cast<std::uint8_t>(y * 255 / height)};
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {landscape.rgb[i], landscape.rgb[i + 1], landscape.rgb[i + 2]};
    };
}
