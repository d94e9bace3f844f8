// SPDX-License-Identifier: MIT
// quorvane_paint_root: puts a desktop-like picture on the root window of $DISPLAY, for runs on a
// private Xvfb that need something to snapshot: the program's own landscape with a window of
// thin text-like lines over it, and a red, green, blue and white block in the four corners.
#include "host/desktop/own_picture.h"

#include "support/root_picture.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool insideWindow(int x, int y, int width, int height) {
    return x >= width / 8 && x < width / 2 && y >= height / 6 && y < height / 2;
}

Rgb windowPixel(int x, int y, int width, int height) {
    const int top = height / 6;
    if (y < top + 24)
        return {40, 70, 150}; // title bar
    const int line = (y - top - 24) % 14;
    const bool letter = line >= 4 && line < 6 && ((x - width / 8) / 5) % 7 != 6 &&
                        x > width / 8 + 10 && x < width / 2 - 10;
    return letter ? Rgb{20, 20, 20} : Rgb{235, 235, 230};
}

} // namespace

int main() {
    const char* name = std::getenv("DISPLAY");
    Display* display = name != nullptr ? XOpenDisplay(name) : nullptr;
    if (display == nullptr) {
        std::fputs("quorvane_paint_root: cannot open the X display (set DISPLAY)\n", stderr);
        return 1;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    const RgbPicture landscape = pictureDrawOwn(width, height);
    const int block = height / 10;
    const bool painted = setRootPicture(name, [&](int x, int y) -> Rgb {
        const bool left = x < block, right = x >= width - block;
        const bool top = y < block, bottom = y >= height - block;
        if ((left || right) && (top || bottom))
            return quadrantPicture(left ? 0 : width - 1, top ? 0 : height - 1, width, height);
        if (insideWindow(x, y, width, height))
            return windowPixel(x, y, width, height);
        if (landscape.empty())
            return {static_cast<std::uint8_t>(x * 255 / width), 90,
                    static_cast<std::uint8_t>(y * 255 / height)};
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {landscape.rgb[i], landscape.rgb[i + 1], landscape.rgb[i + 2]};
    });
    if (!painted) {
        std::fputs("quorvane_paint_root: the root window takes no picture (needs depth 24)\n",
                   stderr);
        return 1;
    }
    return 0;
}
