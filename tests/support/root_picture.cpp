// SPDX-License-Identifier: MIT
#include "support/root_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

// Draws the picture into an image in this process's memory, copies it to a pixmap on the server
// and makes that pixmap the root window's background. The connection is opened and closed within
// the call, and the background outlives it.
bool setRootPicture(const std::string& displayName,
                    const std::function<Rgb(int x, int y)>& colourAt) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr)
        return false;
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    int width = DisplayWidth(display, screen);
    int height = DisplayHeight(display, screen);
    int depth = DefaultDepth(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    // The pixels are packed below as 0xRRGGBB, so a visual with another depth or with red and blue
    // elsewhere is refused.
    if (depth != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        XCloseDisplay(display);
        return false;
    }
    auto* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    XImage* image =
        XCreateImage(display, visual, 24, ZPixmap, 0, pixels, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = colourAt(x, y);
            XPutPixel(image, x, y,
                      (static_cast<unsigned long>(c.red) << 16) |
                          (static_cast<unsigned long>(c.green) << 8) | c.blue);
        }
    Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 24);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XFreeGC(display, gc);
    // The server keeps the pixmap for as long as it is a window's background; only this client's
    // handle goes.
    XFreePixmap(display, pixmap);
    // This frees pixels along with the image, which is why they come from malloc and not from new.
    XDestroyImage(image);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

Rgb quadrantPicture(int x, int y, int width, int height) {
    // An odd size gives the extra column to the right: with width 5 the half is 2, so columns 0
    // and 1 are left and 2 to 4 right.
    bool right = x >= width / 2;
    bool bottom = y >= height / 2;
    if (!right && !bottom)
        return {255, 0, 0};
    if (right && !bottom)
        return {0, 255, 0};
    if (!right && bottom)
        return {0, 0, 255};
    return {255, 255, 255};
}
