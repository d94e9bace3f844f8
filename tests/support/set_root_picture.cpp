// set_root_picture: puts a colourful test picture (hues across, light to dark downwards, a white
// grid every 120 pixels) on the root window of $DISPLAY, as a desktop for the saver to grab on
// an X server that has none, such as a fresh Xvfb.
#include "support/root_picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>

namespace {

constexpr int GridSpacing = 120;

Rgb hueAt(double hue, double light) {
    const double red = 0.5 + 0.5 * std::cos(6.283185307 * (hue + 0.0 / 3));
    const double green = 0.5 + 0.5 * std::cos(6.283185307 * (hue + 1.0 / 3));
    const double blue = 0.5 + 0.5 * std::cos(6.283185307 * (hue + 2.0 / 3));
    const auto channel = [light](double value) {
        return static_cast<std::uint8_t>(std::lround(255 * value * light));
    };
    return {channel(red), channel(green), channel(blue)};
}

} // namespace

int main() {
    const char* name = std::getenv("DISPLAY");
    Display* display = name != nullptr ? XOpenDisplay(name) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "set_root_picture: cannot open the X display (set DISPLAY)\n");
        return 1;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    const bool ok = setRootPicture(name, [width, height](int x, int y) -> Rgb {
        if (x % GridSpacing < 3 || y % GridSpacing < 3)
            return {255, 255, 255};
        return hueAt(static_cast<double>(x) / width, 1.0 - 0.6 * y / height);
    });
    if (!ok) {
        std::fprintf(stderr, "set_root_picture: the root window needs a 24-bit TrueColor visual\n");
        return 1;
    }
    return 0;
}
