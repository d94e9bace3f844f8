// SPDX-License-Identifier: MIT
// The EGL back end on Wayland: the EGL display of the run's connection (EGL_PLATFORM_WAYLAND_KHR),
// its window surfaces made on a wl_egl_window over the surface attached. Private to platform/wayland.
#pragma once

#include "platform/wgl/device_context.h"
#include "platform/wayland/wayland_target_window.h"

#include <memory>

// nullptr when EGL cannot be started on the connection.
std::unique_ptr<GlContextBackend> eglWaylandOpenContextBackend(wl_display* display,
                                                               const WaylandSurfaceSize& size);
