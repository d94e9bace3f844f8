// SPDX-License-Identifier: MIT
// Implements WaylandTargetWindow: the first GetDC opens EGL on the run's connection and attaches
// it to the surface.
#include "platform/wayland/wayland_target_window.h"

#include "platform/wayland/egl_wayland_context_backend.h"

#include <wayland-client.h>

#include <cstdint>

WaylandTargetWindow::WaylandTargetWindow(wl_display* connection, wl_surface* drawnInto,
                                         const WaylandSurfaceSize& configured)
    : display(connection), surface(drawnInto), size(configured) {}

PlatformDeviceContext* WaylandTargetWindow::openDeviceContext(std::string* failure) {
    std::unique_ptr<GlContextBackend> backend = eglWaylandOpenContextBackend(display, size);
    if (backend == nullptr) {
        // A compositor that has gone ends the run by itself: nothing to tell.
        if (failure != nullptr && wl_display_get_error(display) == 0)
            *failure = "EGL cannot be started on the Wayland compositor";
        return nullptr;
    }
    auto* opened = new PlatformDeviceContext(std::move(backend));
    opened->backend->attachTo(reinterpret_cast<std::uintptr_t>(surface));
    int width = 0;
    int height = 0;
    if (!opened->backend->targetSize(&width, &height)) {
        delete opened;
        return nullptr;
    }
    opened->targetMayVanish = false;
    opened->resizedTo = &resizedTo;
    opened->width = width;
    opened->height = height;
    return opened;
}

bool WaylandTargetWindow::measure(int* width, int* height) const {
    *width = size.width.load();
    *height = size.height.load();
    return *width > 0 && *height > 0;
}
