// SPDX-License-Identifier: MIT
// Watching the saver's windows from a test's own X connection.
#pragma once

#include <X11/Xlib.h>

#include <chrono>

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
