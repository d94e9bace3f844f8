// SPDX-License-Identifier: MIT
// The EGL back end of a device context, over any window system and any kind of surface: EGL's
// configs are the formats, in the order eglGetConfigs gives them; contexts bind the desktop
// OpenGL API with a compatibility profile, so that OpenGL 1.1, display lists and immediate mode
// work unchanged. What the window system adds, the surface the context draws into (a window
// surface on X11 and Wayland, a pbuffer offscreen), comes from an EglNativeSurface. Private to
// platform/wgl.
#pragma once

#include "platform/wgl/device_context.h"

#include <EGL/egl.h>

#include <memory>

// The window-system side of an EGL device context: the kind of surface it draws into, which
// configs can make one, and the surface itself.
class EglNativeSurface {
  public:
    virtual ~EglNativeSurface() = default;
    virtual void attachTo(std::uintptr_t window) = 0;
    virtual bool targetSize(int* width, int* height) = 0;
    // The EGL_SURFACE_TYPE bit of the surfaces made here (EGL_WINDOW_BIT, EGL_PBUFFER_BIT).
    virtual EGLint surfaceBit() const = 0;
    // Whether a surface of the config with this native visual and the channel sizes of sized
    // (cRedBits … cAlphaBits) can be drawn to as a Win32 desktop's window is (on X11: a visual of
    // the screen's depth).
    virtual bool drawCapable(EGLint nativeVisual, const PIXELFORMATDESCRIPTOR& sized) const = 0;
    // The channel shifts of the native visual, as a description's cRedShift … cBlueShift.
    virtual void shifts(EGLint nativeVisual, PIXELFORMATDESCRIPTOR* description) const = 0;
    // Makes the surface of config (whose native visual is given) on display at this size, with
    // whatever native window it needs; EGL_NO_SURFACE, with nothing left made, on failure. The
    // back end destroys the surface, before the native side goes.
    virtual EGLSurface create(EGLDisplay display, EGLConfig config, EGLint nativeVisual,
                              int width, int height) = 0;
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

// For back ends whose configs name no native visual (Wayland, headless): only the opaque
// eight-bit configs, XRGB8888, can be drawn to as a Win32 desktop's window is, and their shifts
// put red in the high byte of the colour's three.
bool eglOpaqueEightBitConfig(const PIXELFORMATDESCRIPTOR& sized);
void eglDescribeXrgbShifts(PIXELFORMATDESCRIPTOR* description);

// The back end on the EGL display of platform (EGL_PLATFORM_X11_KHR, EGL_PLATFORM_WAYLAND_KHR,
// EGL_PLATFORM_SURFACELESS_MESA) for nativeDisplay, initialised here and terminated when the
// back end goes (before the native side, which may own the display's connection); nullptr, with
// native freed, when EGL cannot be started there.
std::unique_ptr<GlContextBackend> eglOpenContextBackend(EGLenum platform, void* nativeDisplay,
                                                        std::unique_ptr<EglNativeSurface> native);
