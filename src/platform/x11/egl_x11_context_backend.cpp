// SPDX-License-Identifier: MIT
// The EGL back end on X11: the EGL display of the drawing thread's own X connection (the X11
// platform of EGL 1.5), its window surfaces made on a child window of the config's visual. The
// swap interval is the driver's, as GLX's is, unless frames come back to back (--unpaced).
#include "platform/x11/x11_context_backends.h"

#include "platform/wgl/egl_context_backend.h"
#include "platform/wgl/frame_gate.h"
#include "platform/x11/x11_gl_drawable.h"

#include <EGL/eglext.h>

namespace {

class EglX11Window final : public EglNativeSurface {
  public:
    explicit EglX11Window(Display* display) : x11(display) {}

    void attachTo(std::uintptr_t window) override { x11.setTarget(static_cast<Window>(window)); }
    bool targetSize(int* width, int* height) override { return x11.targetSize(width, height); }

    EGLint surfaceBit() const override { return EGL_WINDOW_BIT; }

    bool drawCapable(EGLint nativeVisual, const PIXELFORMATDESCRIPTOR&) const override {
        return x11.windowCapable(x11.visual(static_cast<VisualID>(nativeVisual)));
    }

    void shifts(EGLint nativeVisual, PIXELFORMATDESCRIPTOR* description) const override {
        x11.describeShifts(static_cast<VisualID>(nativeVisual), description);
    }

    EGLSurface create(EGLDisplay display, EGLConfig config, EGLint nativeVisual, int width,
                      int height) override {
        if (nativeVisual == 0 || !x11.create(static_cast<VisualID>(nativeVisual), width, height))
            return EGL_NO_SURFACE;
        EGLSurface surface = eglCreateWindowSurface(
            display, config, static_cast<EGLNativeWindowType>(x11.window()), nullptr);
        if (surface == EGL_NO_SURFACE)
            x11.destroy();
        return surface;
    }

    bool alive() const override { return x11.alive(); }
    bool gone() const override { return x11.serverGone(); }
    bool resize(int width, int height) override { return x11.resize(width, height); }
    bool swapsWithoutInterval() const override { return glFramesUnpaced(); }

  private:
    X11GlDrawable x11;
};

} // namespace

std::unique_ptr<GlContextBackend> eglX11OpenContextBackend(Display* display) {
    return eglOpenContextBackend(EGL_PLATFORM_X11_KHR, display,
                                 std::make_unique<EglX11Window>(display));
}
