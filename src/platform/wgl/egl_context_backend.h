// SPDX-License-Identifier: MIT
// The EGL back end of a device context, over any window system: EGL's configs are the formats,
// in the order eglGetConfigs gives them; contexts bind the desktop OpenGL API with a
// compatibility profile, so that OpenGL 1.1, display lists and immediate mode work unchanged.
// What the window system adds, the native window the surface is made on, comes from an
// EglNativeWindow. Private to platform/wgl.
#pragma once

#include "platform/wgl/device_context.h"

#include <EGL/egl.h>

#include <memory>

// The window-system side of an EGL device context.
class EglNativeWindow {
  public:
    virtual ~EglNativeWindow() = default;
    virtual void attachTo(std::uintptr_t window) = 0;
    virtual bool targetSize(int* width, int* height) = 0;
    // Whether a window surface of the config with this native visual and the channel sizes of
    // sized (cRedBits … cAlphaBits) can be drawn to as a Win32 desktop's window is (on X11: a
    // visual of the screen's depth).
    virtual bool windowCapable(EGLint nativeVisual, const PIXELFORMATDESCRIPTOR& sized) const = 0;
    // The channel shifts of the native visual, as a description's cRedShift … cBlueShift.
    virtual void shifts(EGLint nativeVisual, PIXELFORMATDESCRIPTOR* description) const = 0;
    // Makes the native window of that visual over the target at this size; false on failure.
    virtual bool create(EGLint nativeVisual, int width, int height) = 0;
    virtual EGLNativeWindowType window() const = 0;
    // After the surface on it is destroyed.
    virtual void destroy() = 0;
    virtual bool alive() const = 0;
    // Whether the window system went away under the run: the back end then makes no more EGL
    // calls that could reach it, and leaves what it holds to the process's end.
    virtual bool gone() const = 0;
    virtual bool resize(int width, int height) = 0;
    // Whether the swap interval is set to none: so that no swap waits inside the driver where
    // the run waits for the display itself (Wayland), or for frames back to back (--unpaced).
    // Otherwise the driver's default stands.
    virtual bool swapsWithoutInterval() const = 0;
};

// The back end on the EGL display of platform (EGL_PLATFORM_X11_KHR, EGL_PLATFORM_WAYLAND_KHR)
// for nativeDisplay, initialised here and terminated when the back end goes (before the native
// window, which may own the display's connection); nullptr, with native freed, when EGL cannot
// be started there.
std::unique_ptr<GlContextBackend> eglOpenContextBackend(EGLenum platform, void* nativeDisplay,
                                                        std::unique_ptr<EglNativeWindow> native);
