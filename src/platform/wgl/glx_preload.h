// SPDX-License-Identifier: MIT
// The GL driver loaded ahead of the drawing thread: a helper thread, started with the run, opens a
// connection of its own to $DISPLAY and reads and describes the screen's GLX configurations there
// (which loads and starts the driver) while the window is made and the desktop is grabbed and
// stretched. The first GetDC for that display takes the connection as its device context.
#pragma once

#include <string>

struct PlatformDeviceContext;

class GlxPreload {
  public:
    GlxPreload();
    // Waits for the helper, which cannot be broken off inside the driver's start and must not
    // be inside it when the process ends, and closes the connection if no GetDC took it.
    ~GlxPreload();

    GlxPreload(const GlxPreload&) = delete;
    GlxPreload& operator=(const GlxPreload&) = delete;
};

// The preloaded device context (no window yet) when a preload runs for the display named
// displayName, once the helper is done; nullptr otherwise, and the caller opens its own.
PlatformDeviceContext* glxTakePreloadedDeviceContext(const std::string& displayName);
