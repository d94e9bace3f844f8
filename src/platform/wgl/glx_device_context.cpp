// SPDX-License-Identifier: MIT
// Implements GetDC, ReleaseDC and GetClientRect for GlxTargetWindow over Xlib: the device context
// is a connection of its own to the window's display (the drawing thread never shares the event
// loop's connection), made by the first GetDC and kept until the window goes, like a window
// class's own device context.
#include "platform/wgl/glx_device_context.h"

#include "platform/wgl/glx_preload.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

// Ties a window to the one device context that drawing on it uses. The first GetDC takes a
// preloaded context or opens a connection and reads its configs, then caches the result in the
// target; later calls return the same pointer. ReleaseDC frees nothing, and the target's
// destructor tears the context down. Resizes travel the other way, through the target's resizedTo,
// which the swap empties on the drawing side.
GlxTargetWindow::GlxTargetWindow(std::string display, unsigned long window, bool hostOwned)
    : displayName(std::move(display)), xWindow(window), ownedByHost(hostOwned) {}

GlxTargetWindow::~GlxTargetWindow() {
    glxDestroyDeviceContext(deviceContext);
}

namespace {

GlxTargetWindow* glxTarget(HWND window) {
    return dynamic_cast<GlxTargetWindow*>(window);
}

} // namespace

HDC GetDC(HWND window) {
    GlxTargetWindow* target = glxTarget(window);
    if (target == nullptr)
        return nullptr;
    if (target->deviceContext != nullptr)
        return target->deviceContext;
    PlatformDeviceContext* deviceContext = glxTakePreloadedDeviceContext(target->displayName);
    if (deviceContext == nullptr) {
        Display* display = x11OpenDisplay(target->displayName.c_str());
        if (display == nullptr)
            return nullptr;
        deviceContext = new PlatformDeviceContext;
        deviceContext->display = display;
        glxReadConfigs(deviceContext);
    }
    int width = 0;
    int height = 0;
    if (!x11WindowSize(deviceContext->display, target->xWindow, &width, &height)) {
        // Covers a preloaded context as well as a new one. The target has cached nothing yet, so a
        // later GetDC starts afresh.
        glxDestroyDeviceContext(deviceContext);
        return nullptr;
    }
    deviceContext->target = target->xWindow;
    deviceContext->targetMayVanish = target->ownedByHost;
    // Points into the target, so the context must not outlive it; the destructor sees to that.
    deviceContext->resizedTo = &target->resizedTo;
    deviceContext->width = width;
    deviceContext->height = height;
    target->deviceContext = deviceContext;
    return deviceContext;
}

void glxTargetWindowResized(GlxTargetWindow* window, int width, int height) {
    // 0 in resizedTo means that no resize is pending, so an empty size must not be stored.
    if (width <= 0 || height <= 0)
        return;
    // Both sizes go into one value, so the reader cannot pair a new width with an old height:
    // 800x600 is stored as 800 in the upper 32 bits and 600 in the lower. A newer size replaces
    // one not yet read.
    window->resizedTo.store(static_cast<std::uint64_t>(width) << 32 |
                            static_cast<std::uint32_t>(height));
}

int ReleaseDC(HWND window, HDC deviceContext) {
    GlxTargetWindow* target = glxTarget(window);
    return target != nullptr && deviceContext != nullptr && target->deviceContext == deviceContext
               ? 1
               : 0;
}

BOOL GetClientRect(HWND window, RECT* rectangle) {
    GlxTargetWindow* target = glxTarget(window);
    if (target == nullptr || rectangle == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    // Measures over the context's connection when there is one; otherwise a connection is opened
    // for this query alone.
    if (target->deviceContext != nullptr) {
        if (!x11WindowSize(target->deviceContext->display, target->xWindow, &width, &height))
            return FALSE;
    } else {
        Display* display = x11OpenDisplay(target->displayName.c_str());
        if (display == nullptr)
            return FALSE;
        const bool measured = x11WindowSize(display, target->xWindow, &width, &height);
        XCloseDisplay(display);
        if (!measured)
            return FALSE;
    }
    *rectangle = RECT{0, 0, width, height};
    return TRUE;
}

void glxDestroyDeviceContext(PlatformDeviceContext* deviceContext) {
    // A window that never had a GetDC call arrives here with null.
    if (deviceContext == nullptr)
        return;
    Display* display = deviceContext->display;
    {
        // A host's window may be gone by now, so errors are dropped. The GLX window goes before
        // the X drawable, and the braces end the trap before its connection is closed.
        X11ErrorTrap trap(display);
        if (deviceContext->glxWindow != 0)
            glXDestroyWindow(display, deviceContext->glxWindow);
        if (deviceContext->drawable != 0)
            XDestroyWindow(display, deviceContext->drawable);
        if (deviceContext->colormap != 0)
            XFreeColormap(display, deviceContext->colormap);
        trap.check();
    }
    if (deviceContext->configs != nullptr)
        XFree(deviceContext->configs);
    if (deviceContext->visuals != nullptr)
        XFree(deviceContext->visuals);
    XCloseDisplay(display);
    delete deviceContext;
}
