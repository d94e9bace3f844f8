// SPDX-License-Identifier: MIT
// A GL target window on Wayland: the run's wl_surface on its connection, at the size the
// compositor last configured. Its device context draws through EGL on that connection (EGL
// reads its own event queue); Wayland has no GLX.
#pragma once

#include "platform/wgl/gl_target_window.h"

#include <atomic>
#include <string>

struct wl_display;
struct wl_surface;

// The surface's size as the compositor last configured it: written by the event loop's thread,
// read by the drawing thread.
struct WaylandSurfaceSize {
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

struct WaylandTargetWindow : GlTargetWindow {
    WaylandTargetWindow(wl_display* display, wl_surface* surface, const WaylandSurfaceSize& size);

    PlatformDeviceContext* openDeviceContext(std::string* failure) override;
    bool measure(int* width, int* height) const override;

    wl_display* const display;
    wl_surface* const surface;
    const WaylandSurfaceSize& size;
};
