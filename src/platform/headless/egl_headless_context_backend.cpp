// SPDX-License-Identifier: MIT
// Implements the EGL back end with no window system. A pbuffer is drawn as a window is: its
// frames go to the back buffer, which is read before each swap, and the swap shows nothing. As
// on Wayland, only the opaque eight-bit configs (XRGB8888) can be drawn to as a Win32 desktop's
// window is: a config with alpha, or of ten bits a channel, is not one.
#include "platform/headless/egl_headless_context_backend.h"

#include "platform/wgl/egl_context_backend.h"

#include <EGL/eglext.h>

namespace {

class EglPbuffer final : public EglNativeSurface {
  public:
    EglPbuffer(int runWidth, int runHeight) : width(runWidth), height(runHeight) {}

    // The pbuffer is the run's whole drawing: there is no window to cover.
    void attachTo(std::uintptr_t) override {}

    bool targetSize(int* targetWidth, int* targetHeight) override {
        *targetWidth = width;
        *targetHeight = height;
        return true;
    }

    EGLint surfaceBit() const override { return EGL_PBUFFER_BIT; }

    bool drawCapable(EGLint, const PIXELFORMATDESCRIPTOR& sized) const override {
        return eglOpaqueEightBitConfig(sized);
    }

    void shifts(EGLint, PIXELFORMATDESCRIPTOR* description) const override {
        eglDescribeXrgbShifts(description);
    }

    EGLSurface create(EGLDisplay display, EGLConfig config, EGLint, int surfaceWidth,
                      int surfaceHeight) override {
        const EGLint attributes[] = {EGL_WIDTH, surfaceWidth, EGL_HEIGHT, surfaceHeight, EGL_NONE};
        return eglCreatePbufferSurface(display, config, attributes);
    }

    bool alive() const override { return true; }
    bool gone() const override { return false; }
    // A pbuffer keeps the size it was made with, as the run does.
    bool resize(int, int) override { return false; }
    // A pbuffer has no swap interval: its frames come back to back, as nothing shows them.
    bool swapsWithoutInterval() const override { return false; }

  private:
    const int width;
    const int height;
};

} // namespace

std::unique_ptr<GlContextBackend> eglHeadlessOpenContextBackend(int width, int height) {
    return eglOpenContextBackend(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                 std::make_unique<EglPbuffer>(width, height));
}
