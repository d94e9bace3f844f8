// SPDX-License-Identifier: MIT
// Implements X11TargetWindow: the first GetDC takes the device context that the driver preload
// made for the window's display, or opens one, and attaches it to the window.
#include "platform/x11/x11_target_window.h"

#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_context_backends.h"
#include "platform/wgl/gl_context_kind.h"
#include "platform/wgl/gl_preload.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

X11TargetWindow::X11TargetWindow(std::string display, unsigned long window, bool hostOwned)
    : displayName(std::move(display)), xWindow(window), ownedByHost(hostOwned) {}

PlatformDeviceContext* x11OpenDeviceContext(const std::string& displayName,
                                            std::string* failure) {
    std::string unused;
    std::string& why = failure != nullptr ? *failure : unused;
    // The run's own connection to the display is open: one more that cannot be opened means
    // that the server is going away, which ends the run by itself.
    Display* display = x11OpenDisplay(displayName.c_str());
    if (display == nullptr)
        return nullptr;
    const bool egl = glContextKind() == GlContextKind::egl;
    std::unique_ptr<GlContextBackend> backend;
    {
        const X11UnreturnableCall driverStart(display);
        backend = egl ? eglX11OpenContextBackend(display) : glxOpenContextBackend(display);
    }
    if (backend == nullptr) {
        why = "EGL cannot be started on the X display " + displayName;
        return nullptr;
    }
    return new PlatformDeviceContext(std::move(backend));
}

PlatformDeviceContext* X11TargetWindow::openDeviceContext(std::string* failure) {
    x11TreatFaultsAsLoss();
    PlatformDeviceContext* opened = glTakePreloadedDeviceContext(displayName);
    // A preload that met the server's end leaves nothing to open.
    if (opened == nullptr && !x11ConnectionLost())
        opened = x11OpenDeviceContext(displayName, failure);
    if (opened == nullptr)
        return nullptr;
    opened->backend->attachTo(xWindow);
    int width = 0;
    int height = 0;
    if (!opened->backend->targetSize(&width, &height)) {
        // A window gone before the drawing starts ends the run by itself: nothing to tell.
        delete opened;
        return nullptr;
    }
    opened->targetMayVanish = ownedByHost;
    opened->resizedTo = &resizedTo;
    opened->width = width;
    opened->height = height;
    return opened;
}

bool X11TargetWindow::measure(int* width, int* height) const {
    if (deviceContext != nullptr)
        return deviceContext->backend->targetSize(width, height);
    Display* display = x11OpenDisplay(displayName.c_str());
    if (display == nullptr)
        return false;
    const bool measured = x11WindowSize(display, xWindow, width, height);
    XCloseDisplay(display);
    return measured;
}
