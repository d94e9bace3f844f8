// SPDX-License-Identifier: MIT
// Implements GetDC, ReleaseDC and GetClientRect for a GlTargetWindow: the device context is made
// by the first GetDC, on the drawing thread, and kept until the window goes, like a window
// class's own device context.
#include "platform/wgl/device_context.h"
#include "platform/wgl/gl_target_window.h"
#include "platform/wgl/wgl_failure.h"

#include <string>

// Ties a window handle to the one device context it owns: GetDC opens it on first use and hands
// back the same pointer afterwards, ReleaseDC only confirms the pairing, and the destructor here
// deletes it. Resizes and stop requests come in through the two glTargetWindow functions, which
// touch the window's pending size and its frame gate. A handle of another window kind fails the
// cast and gets null, 0 or FALSE.
GlTargetWindow::~GlTargetWindow() {
    delete deviceContext;
}

namespace {

GlTargetWindow* glTarget(HWND window) {
    return dynamic_cast<GlTargetWindow*>(window);
}

} // namespace

HDC GetDC(HWND window) {
    GlTargetWindow* target = glTarget(window);
    if (target == nullptr)
        return nullptr;
    if (target->deviceContext == nullptr) {
        std::string failure;
        target->deviceContext = target->openDeviceContext(&failure);
        // The pointer stays null after a failed opening, so the next GetDC tries again; an opening
        // that gives no reason fails silently.
        if (target->deviceContext == nullptr && !failure.empty())
            wglTellFailure("the window has no device context: " + failure);
        if (target->deviceContext != nullptr)
            target->deviceContext->frameGate = target->frameGate.get();
    }
    return target->deviceContext;
}

void glTargetWindowResized(GlTargetWindow* window, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // Both sizes travel in one 64-bit store, so the drawing thread can't pair a new width with an
    // old height: 800x600 is 800 in the upper half and 600 in the lower. Zero means nothing is
    // pending, which the check above keeps free.
    window->resizedTo.store(static_cast<std::uint64_t>(width) << 32 |
                            static_cast<std::uint32_t>(height));
}

void glTargetWindowStopFrames(GlTargetWindow* window) {
    if (window->frameGate != nullptr)
        window->frameGate->stop();
}

int ReleaseDC(HWND window, HDC deviceContext) {
    GlTargetWindow* target = glTarget(window);
    return target != nullptr && deviceContext != nullptr && target->deviceContext == deviceContext
               ? 1
               : 0;
}

BOOL GetClientRect(HWND window, RECT* rectangle) {
    GlTargetWindow* target = glTarget(window);
    if (target == nullptr || rectangle == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    if (!target->measure(&width, &height))
        return FALSE;
    *rectangle = RECT{0, 0, width, height};
    return TRUE;
}
