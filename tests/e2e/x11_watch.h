// SPDX-License-Identifier: MIT
// Watching the saver's windows from a test's own X connection.
#pragma once

#include "host/desktop/picture.h"

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

// Waits until parent has a viewable child (the saver's drawable, mapped once its pixel format
// is set); the child, or 0 when none came within limit.
Window waitForDrawable(Display* display, Window parent, std::chrono::milliseconds limit);

// Waits until a viewable override-redirect window covering the screen, with a viewable child,
// is on the root: the saver's own full-screen window. 0 when none came within limit.
Window waitForFullScreenSaver(Display* display, std::chrono::milliseconds limit);

// The top-level window with that title ("Quorvane": a window of the saver's own), or 0 when
// there is none (yet).
Window findTitledWindow(Display* display, const char* title = "Quorvane");

// Waits until a top-level window with that title is viewable; the window, or 0 when none came
// within limit.
Window waitForTitledWindow(Display* display, const char* title, std::chrono::milliseconds limit);

// Waits until the window titled "Quorvane" is viewable with the saver's drawable in it: a run in a
// window of its own, drawing. 0 when it did not come within limit.
Window waitForWindowedSaver(Display* display, std::chrono::milliseconds limit);

// A window of the test's own, mapped, as a host for preview and --window-id runs.
Window createHostWindow(Display* display, int width, int height);

// A window's place and size on its screen.
struct X11Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const X11Rectangle& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// The viewable override-redirect windows on screen's root that have a viewable child (the
// saver's full-screen windows, drawing), in stacking order.
std::vector<X11Rectangle> fullScreenSavers(Display* display, int screen);

// Waits until screen has count of them; what it has then.
std::vector<X11Rectangle> waitForFullScreenSavers(Display* display, int screen, std::size_t count,
                                                  std::chrono::milliseconds limit);

// What screen shows over area, read back from its root window; empty when it cannot be read.
RgbPicture readScreenArea(Display* display, int screen, const X11Rectangle& area);
