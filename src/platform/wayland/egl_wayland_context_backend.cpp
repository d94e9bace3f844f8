// SPDX-License-Identifier: MIT
// Implements the EGL back end on Wayland. Configs name no native visual there: only the opaque
// eight-bit ones (XRGB8888) can be drawn to as a Win32 desktop's window is, as on X11 only
// visuals of the screen's depth can; a surface whose alpha the compositor would blend, or of ten
// bits a channel, is not one. The swap interval is none: the run waits for the surface's frame
// callback itself (wayland_frame_gate.h), as a swap that waited for it inside the driver would
// never return once the surface is going.
#include "platform/wayland/egl_wayland_context_backend.h"

#include "platform/wgl/egl_context_backend.h"

#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

namespace {

class EglWaylandWindow final : public EglNativeSurface {
  public:
    EglWaylandWindow(wl_display* connection, const WaylandSurfaceSize& configured)
        : display(connection), size(configured) {}

    void attachTo(std::uintptr_t window) override {
        surface = reinterpret_cast<wl_surface*>(window);
    }

    bool targetSize(int* width, int* height) override {
        *width = size.width.load();
        *height = size.height.load();
        return !gone() && *width > 0 && *height > 0;
    }

    EGLint surfaceBit() const override { return EGL_WINDOW_BIT; }

    bool drawCapable(EGLint, const PIXELFORMATDESCRIPTOR& sized) const override {
        return eglOpaqueEightBitConfig(sized);
    }

    void shifts(EGLint, PIXELFORMATDESCRIPTOR* description) const override {
        eglDescribeXrgbShifts(description);
    }

    EGLSurface create(EGLDisplay eglDisplay, EGLConfig config, EGLint, int width,
                      int height) override {
        if (surface == nullptr)
            return EGL_NO_SURFACE;
        eglWindow = wl_egl_window_create(surface, width, height);
        if (eglWindow == nullptr)
            return EGL_NO_SURFACE;
        EGLSurface made = eglCreateWindowSurface(
            eglDisplay, config, reinterpret_cast<EGLNativeWindowType>(eglWindow), nullptr);
        if (made == EGL_NO_SURFACE)
            destroy();
        return made;
    }

    // The run's own surface lasts until the drawing has ended.
    bool alive() const override { return !gone(); }
    bool gone() const override { return wl_display_get_error(display) != 0; }

    bool resize(int width, int height) override {
        if (eglWindow == nullptr)
            return false;
        wl_egl_window_resize(eglWindow, width, height, 0, 0);
        return true;
    }

    bool swapsWithoutInterval() const override { return true; }

    ~EglWaylandWindow() override { destroy(); }

    EglWaylandWindow(const EglWaylandWindow&) = delete;
    EglWaylandWindow& operator=(const EglWaylandWindow&) = delete;

  private:
    // After the surface on it is destroyed.
    void destroy() {
        if (eglWindow != nullptr)
            wl_egl_window_destroy(eglWindow);
        eglWindow = nullptr;
    }

    wl_display* const display;
    const WaylandSurfaceSize& size;
    wl_surface* surface = nullptr;
    wl_egl_window* eglWindow = nullptr;
};

} // namespace

std::unique_ptr<GlContextBackend> eglWaylandOpenContextBackend(wl_display* display,
                                                               const WaylandSurfaceSize& size) {
    return eglOpenContextBackend(EGL_PLATFORM_WAYLAND_KHR, display,
                                 std::make_unique<EglWaylandWindow>(display, size));
}
