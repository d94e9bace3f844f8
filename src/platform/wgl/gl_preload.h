// SPDX-License-Identifier: MIT
// The GL driver loaded ahead of the drawing thread: a helper thread, started with the run, opens
// a device context with no window (which loads and starts the driver and describes its formats)
// while the window is made and the desktop is grabbed and stretched. The first GetDC for the
// same display takes it as its own.
#pragma once

#include <functional>
#include <string>

struct PlatformDeviceContext;

class GlPreload {
  public:
    // display names the display that open's device context is on.
    GlPreload(std::string display, std::function<PlatformDeviceContext*()> open);
    // Waits for the helper, which cannot be broken off inside the driver's start and must not
    // be inside it when the process ends, and frees the device context if no GetDC took it.
    // A helper left behind (glPreloadLeftBehind) is not waited for.
    ~GlPreload();

    GlPreload(const GlPreload&) = delete;
    GlPreload& operator=(const GlPreload&) = delete;
};

// The preloaded device context when a preload runs for the display named display, once the
// helper is done; nullptr otherwise, and the caller opens its own.
PlatformDeviceContext* glTakePreloadedDeviceContext(const std::string& display);

// Called on the helper's own thread, from inside the driver's start, when the window system has
// gone under it and the thread will stop there for good: the first GetDC gets no device context
// and the end of the run does not wait for the helper.
void glPreloadLeftBehind();
