// SPDX-License-Identifier: MIT
// quorvane_paint_root: puts the desktop look on the root window of $DISPLAY, for runs on a
// private Xvfb that need something to snapshot.
#include "support/desktop_look.h"
#include "support/root_picture.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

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
    if (!setRootPicture(name, desktopLook(width, height))) {
        std::fputs("quorvane_paint_root: the root window takes no picture (needs depth 24)\n",
                   stderr);
        return 1;
    }
    return 0;
}
