// SPDX-License-Identifier: MIT
// Implements wglCreateContext, wglMakeCurrent, wglDeleteContext, wglGetCurrentContext and
// wglSwapLayerBuffers over GLX 1.3 (glXCreateNewContext, glXMakeContextCurrent, glXSwapBuffers).
// No swap interval is ever set: frames follow each other unpaced, and Xvfb's Mesa breaks on the
// swap-interval extensions.
#include "platform/wgl/glx_device_context.h"

#include "platform/wgl/swap_hooks.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

#include <GL/gl.h>

namespace {

// The context current on this thread, so that a null wglMakeCurrent knows which display to
// release it on.
thread_local PlatformGLContext* currentContext = nullptr;

constexpr std::size_t kBytesPerPixel = 4;

// Whether the drawable still exists. A host may destroy the window it handed over at any time,
// and Mesa's software driver reads a garbage size for a drawable that is gone, then draws a frame
// of that size, which can take the best part of a second.
bool glxDrawableAlive(const PlatformDeviceContext* deviceContext) {
    X11Geometry geometry;
    return x11GetGeometry(deviceContext->display, deviceContext->drawable, geometry);
}

// Makes no context current on the lost drawable: the rest of the run's OpenGL calls do nothing.
void glxLoseDrawable(PlatformDeviceContext* deviceContext) {
    deviceContext->drawableLost = true;
    if (currentContext != nullptr && currentContext->deviceContext == deviceContext) {
        glXMakeContextCurrent(deviceContext->display, None, None, nullptr);
        currentContext = nullptr;
    }
}

// After a swap the driver asks the server for the drawable's size again at the next drawing
// call. The swap makes it ask at once, by reading one pixel, right after finding the window
// alive: a window lost before that lets the context go, one lost later is found at the next
// swap, and the frames in between never see a garbage size.
void glxRefreshDrawableSize(PlatformDeviceContext* deviceContext) {
    if (!glxDrawableAlive(deviceContext)) {
        glxLoseDrawable(deviceContext);
        return;
    }
    GLubyte pixel[kBytesPerPixel];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// A window that was resized gets frames of its new size from the next one on: the drawable
// covering it takes that size and the viewport covers the drawable, as at the context's start.
// The driver reads the drawable's size anew at the next drawing call, after the resize.
void glxFollowResize(PlatformDeviceContext* deviceContext) {
    const std::uint64_t size = deviceContext->resizedTo->exchange(0);
    if (size == 0)
        return;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xFFFFFFFFU);
    if (width == deviceContext->width && height == deviceContext->height)
        return;
    {
        X11ErrorTrap trap(deviceContext->display);
        XResizeWindow(deviceContext->display, deviceContext->drawable, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        if (trap.check() != 0)
            return;
    }
    deviceContext->width = width;
    deviceContext->height = height;
    glViewport(0, 0, width, height);
}

} // namespace

HGLRC wglCreateContext(HDC deviceContext) {
    if (deviceContext == nullptr || deviceContext->formatIndex == 0)
        return nullptr;
    X11ErrorTrap trap(deviceContext->display);
    GLXContext context = glXCreateNewContext(deviceContext->display,
                                             deviceContext->configs[deviceContext->formatIndex - 1],
                                             GLX_RGBA_TYPE, nullptr, True);
    if (trap.check() != 0) {
        // A context made while the server reported an error is not one to draw with.
        if (context != nullptr)
            glXDestroyContext(deviceContext->display, context);
        return nullptr;
    }
    if (context == nullptr)
        return nullptr;
    return new PlatformGLContext{deviceContext, context};
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    if (context == nullptr) {
        if (currentContext == nullptr)
            return TRUE;
        const Bool released =
            glXMakeContextCurrent(currentContext->deviceContext->display, None, None, nullptr);
        currentContext = nullptr;
        return released ? TRUE : FALSE;
    }
    if (deviceContext == nullptr || context->deviceContext != deviceContext ||
        deviceContext->drawableLost || !glxDrawableAlive(deviceContext))
        return FALSE;
    X11ErrorTrap trap(deviceContext->display);
    const Bool made = glXMakeContextCurrent(deviceContext->display, deviceContext->glxWindow,
                                            deviceContext->glxWindow, context->context);
    if (trap.check() != 0 || !made)
        return FALSE;
    currentContext = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    if (context == nullptr)
        return FALSE;
    if (currentContext == context)
        wglMakeCurrent(nullptr, nullptr);
    Display* display = context->deviceContext->display;
    {
        X11ErrorTrap trap(display);
        glXDestroyContext(display, context->context);
        trap.check();
    }
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return currentContext;
}

BOOL wglSwapLayerBuffers(HDC deviceContext, UINT planes) {
    if (deviceContext == nullptr || (planes & WGL_SWAP_MAIN_PLANE) == 0 ||
        deviceContext->glxWindow == 0 || deviceContext->drawableLost)
        return FALSE;
    hostBeforeSwap(deviceContext->width, deviceContext->height);
    glXSwapBuffers(deviceContext->display, deviceContext->glxWindow);
    hostAfterSwap();
    glxFollowResize(deviceContext);
    if (deviceContext->targetMayVanish)
        glxRefreshDrawableSize(deviceContext);
    return TRUE;
}
