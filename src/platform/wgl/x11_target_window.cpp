// SPDX-License-Identifier: MIT
// Implements X11TargetWindow: the first GetDC takes the device context that the driver preload
// made for the window's display, or opens one, and attaches it to the window.
#include "platform/wgl/x11_target_window.h"

#include "platform/wgl/context_backends.h"
#include "platform/wgl/gl_context_kind.h"
#include "platform/wgl/gl_preload.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

// Opens the device context of an X window and measures that window. The GL back end, GLX or EGL,
// is picked when the display is opened, then attached to the window and asked for its size, which
// becomes the device context's starting size. The window lends its pending-resize slot to the
// device context, so a resize reaches the swap without a call between them.
X11TargetWindow::X11TargetWindow(std::string display, unsigned long window, bool hostOwned)
    : displayName(std::move(display)), xWindow(window), ownedByHost(hostOwned) {}

PlatformDeviceContext* x11OpenDeviceContext(const std::string& displayName) {
    Display* display = x11OpenDisplay(displayName.c_str());
    if (display == nullptr)
        return nullptr;
    std::unique_ptr<GlContextBackend> backend = glContextKind() == GlContextKind::egl
                                                    ? eglX11OpenContextBackend(display)
                                                    : glxOpenContextBackend(display);
    if (backend == nullptr)
        return nullptr;
    return new PlatformDeviceContext(std::move(backend));
}

PlatformDeviceContext* X11TargetWindow::openDeviceContext() {
    PlatformDeviceContext* opened = glTakePreloadedDeviceContext(displayName);
    if (opened == nullptr)
        opened = x11OpenDeviceContext(displayName);
    if (opened == nullptr)
        return nullptr;
    // Attaching comes first because the size asked for below is that of the attached window; a
    // window that can't be measured gets no device context, and the opened one is deleted.
    opened->backend->attachTo(xWindow);
    int width = 0;
    int height = 0;
    if (!opened->backend->targetSize(&width, &height)) {
        delete opened;
        return nullptr;
    }
    // Makes every swap check that the drawable is still alive, since a host can close its own
    // window at any time.
    opened->targetMayVanish = ownedByHost;
    opened->resizedTo = &resizedTo;
    opened->width = width;
    opened->height = height;
    return opened;
}

bool X11TargetWindow::measure(int* width, int* height) const {
    // Once a device context exists its own connection answers; before that, a connection is opened
    // for this one question and closed again.
    if (deviceContext != nullptr)
        return deviceContext->backend->targetSize(width, height);
    Display* display = x11OpenDisplay(displayName.c_str());
    if (display == nullptr)
        return false;
    const bool measured = x11WindowSize(display, xWindow, width, height);
    XCloseDisplay(display);
    return measured;
}
