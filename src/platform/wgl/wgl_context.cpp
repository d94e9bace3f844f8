// SPDX-License-Identifier: MIT
// Implements wglCreateContext, wglMakeCurrent, wglDeleteContext, wglGetCurrentContext and
// wglSwapLayerBuffers over the device context's GL back end. The swap passes through the window's
// frame gate, which holds the next frame until the display wants it; the swap interval is the
// back end's to keep.
#include "platform/wgl/device_context.h"
#include "platform/wgl/swap_hooks.h"
#include "platform/wgl/wgl.h"
#include "platform/wgl/wgl_failure.h"

#include <GL/gl.h>

namespace {

// The context current on this thread, so that a null wglMakeCurrent knows which back end
// releases it.
thread_local PlatformGLContext* currentContext = nullptr;

constexpr std::size_t kBytesPerPixel = 4;

// Makes no context current on the lost drawable: the rest of the run's OpenGL calls do nothing.
void wglLoseDrawable(PlatformDeviceContext* deviceContext) {
    deviceContext->drawableLost = true;
    if (currentContext != nullptr && currentContext->deviceContext == deviceContext) {
        deviceContext->backend->releaseCurrent();
        currentContext = nullptr;
    }
}

// After a swap the driver asks for the drawable's size again at the next drawing call, and
// Mesa's software driver reads a garbage size for a drawable that is gone, then draws a frame of
// that size, which can take the best part of a second. The swap makes it ask at once, by reading
// one pixel, right after finding the window alive: a window lost before that lets the context
// go, one lost later is found at the next swap, and the frames in between never see a garbage
// size.
void wglRefreshDrawableSize(PlatformDeviceContext* deviceContext) {
    if (!deviceContext->backend->drawableAlive()) {
        wglLoseDrawable(deviceContext);
        return;
    }
    GLubyte pixel[kBytesPerPixel];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// A window that was resized gets frames of its new size from the next one on: the drawable
// covering it takes that size and the viewport covers the drawable, as at the context's start.
void wglFollowResize(PlatformDeviceContext* deviceContext) {
    const std::uint64_t size = deviceContext->resizedTo->exchange(0);
    if (size == 0)
        return;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xFFFFFFFFU);
    if (width == deviceContext->width && height == deviceContext->height)
        return;
    if (!deviceContext->backend->resizeDrawable(width, height))
        return;
    deviceContext->width = width;
    deviceContext->height = height;
    glViewport(0, 0, width, height);
}

} // namespace

HGLRC wglCreateContext(HDC deviceContext) {
    if (deviceContext == nullptr || deviceContext->formatIndex == 0)
        return nullptr;
    HGLRC context = deviceContext->backend->createContext(deviceContext);
    if (context == nullptr && !deviceContext->backend->windowSystemGone())
        wglTellFailure("no OpenGL rendering context could be made for the window");
    return context;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    if (context == nullptr) {
        if (currentContext == nullptr)
            return TRUE;
        const bool released = currentContext->deviceContext->backend->releaseCurrent();
        currentContext = nullptr;
        return released ? TRUE : FALSE;
    }
    if (deviceContext == nullptr || context->deviceContext != deviceContext ||
        deviceContext->drawableLost || !deviceContext->backend->drawableAlive())
        return FALSE;
    if (!deviceContext->backend->makeCurrent(context)) {
        // A window that went meanwhile ends the run by itself.
        if (deviceContext->backend->drawableAlive())
            wglTellFailure("the OpenGL rendering context could not be made current");
        return FALSE;
    }
    currentContext = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    if (context == nullptr)
        return FALSE;
    if (currentContext == context)
        wglMakeCurrent(nullptr, nullptr);
    context->deviceContext->backend->destroyContext(context);
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return currentContext;
}

BOOL wglSwapLayerBuffers(HDC deviceContext, UINT planes) {
    if ((planes & WGL_SWAP_MAIN_PLANE) == 0)
        return FALSE;
    if (deviceContext == nullptr || deviceContext->formatIndex == 0 ||
        deviceContext->drawableLost || currentContext == nullptr ||
        currentContext->deviceContext != deviceContext) {
        hostFrameNotShown();
        return FALSE;
    }
    hostBeforeSwap(deviceContext->width, deviceContext->height);
    FrameGate* gate = deviceContext->frameGate;
    if (gate != nullptr)
        gate->beforeSwap();
    deviceContext->backend->swapBuffers();
    if (gate != nullptr)
        gate->awaitFirstFrameTaken();
    hostAfterSwap();
    if (gate != nullptr)
        gate->awaitNextFrame();
    wglFollowResize(deviceContext);
    if (deviceContext->targetMayVanish)
        wglRefreshDrawableSize(deviceContext);
    return TRUE;
}
