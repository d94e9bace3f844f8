// SPDX-License-Identifier: MIT
// The monitors of an X screen, each a rectangle of its root window: what a run per monitor
// covers.
#pragma once

#include <X11/Xlib.h>

#include <vector>

struct X11Monitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// RandR 1.5's active monitors of screen, else, on a display of one screen, Xinerama's heads,
// else the screen itself; each clipped to the screen, those left with no area dropped. In the
// server's order (RandR gives the primary monitor first). Never empty.
std::vector<X11Monitor> x11ScreenMonitors(Display* display, int screen);
