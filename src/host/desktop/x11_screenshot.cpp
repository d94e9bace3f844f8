// SPDX-License-Identifier: MIT
// Implements reading XScreenSaver's screenshot pixmap: the property read, the pixmap's size
// and depth, one XGetImage of it, its pixels turned into RGB by its visual's colour masks; every
// request that may name a vanished window or pixmap runs under an X error trap.
#include "host/desktop/x11_screenshot.h"

#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"
#include "platform/x11/x11_image_order.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

// The pixmap named by the property, or None.
Pixmap screenshotPixmap(Display* display, Window window) {
    Atom property = XInternAtom(display, x11ScreenshotProperty, True);
    if (property == None)
        return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    int status = XGetWindowProperty(display, window, property, 0, 1, False, XA_PIXMAP, &type,
                                    &format, &count, &remaining, &data);
    Pixmap pixmap = None;
    if (trap.check() == 0 && status == Success && type == XA_PIXMAP && format == 32 && count == 1)
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pixmap;
}

int screenOfRoot(Display* display, Window root) {
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (RootWindow(display, screen) == root)
            return screen;
    }
    return DefaultScreen(display);
}

// How far a mask's lowest bit lies from bit 0, and how many bits it has.
void maskShape(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
}

std::uint8_t channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0)
        return 0;
    unsigned long value = (pixel >> shift) & ((1UL << bits) - 1);
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8)
                                               : value * 255 / ((1UL << bits) - 1));
}

// The common layout, 32-bit pixels in the host's byte order with 8-bit channels, read word by
// word; false when the image has another layout.
bool convertWords(XImage* image, const int shifts[3], const int bits[3], RgbPicture& picture) {
    if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0 ||
        !x11ImageInHostOrder(image) || bits[0] != 8 || bits[1] != 8 || bits[2] != 8)
        return false;
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image->data + static_cast<size_t>(y) * image->bytes_per_line);
        std::uint8_t* out = picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c)
                *out++ = static_cast<std::uint8_t>(row[x] >> shifts[c]);
        }
    }
    return true;
}

void convertImage(XImage* image, const XVisualInfo& visual, RgbPicture& picture) {
    int shifts[3];
    int bits[3];
    maskShape(visual.red_mask, shifts[0], bits[0]);
    maskShape(visual.green_mask, shifts[1], bits[1]);
    maskShape(visual.blue_mask, shifts[2], bits[2]);
    if (convertWords(image, shifts, bits, picture))
        return;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* out = picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            for (int c = 0; c < 3; ++c)
                *out++ = channel(pixel, shifts[c], bits[c]);
        }
    }
}

} // namespace

bool x11ReadScreenshot(Display* display, Window window, RgbPicture& picture) {
    Pixmap pixmap = screenshotPixmap(display, window);
    if (pixmap == None)
        return false;
    X11ErrorTrap trap(display);
    X11Geometry geometry;
    if (!x11GetGeometry(display, pixmap, geometry) || trap.check() != 0 ||
        !pictureSizeAllowed(geometry.width, geometry.height))
        return false;
    const unsigned int width = geometry.width;
    const unsigned int height = geometry.height;
    XVisualInfo visual;
    if (!XMatchVisualInfo(display, screenOfRoot(display, geometry.root),
                          static_cast<int>(geometry.depth), TrueColor, &visual))
        return false;
    auto destroyImage = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroyImage)> image(
        XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap), destroyImage);
    if (!image || trap.check() != 0)
        return false;
    RgbPicture copied;
    copied.width = static_cast<int>(width);
    copied.height = static_cast<int>(height);
    copied.rgb.resize(static_cast<size_t>(width) * height * 3);
    convertImage(image.get(), visual, copied);
    picture = std::move(copied);
    return true;
}
