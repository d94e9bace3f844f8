// SPDX-License-Identifier: MIT
// The GLX back end of a device context on X11 (GLX 1.3). The formats are the X server's GLX
// framebuffer configurations in the server's order; a config with the GLX_SLOW_CONFIG caveat is
// the generic, unaccelerated kind; PFD_DRAW_TO_WINDOW needs a window-capable config with an X
// visual of the screen's own depth. Contexts are direct, made with glXCreateNewContext.
#include "platform/x11/x11_context_backends.h"

#include "platform/wgl/device_context.h"
#include "platform/x11/glx_format_descriptions.h"
#include "platform/x11/x11_gl_drawable.h"
#include "platform/x11/x11_error_trap.h"

#include <GL/glx.h>

#include <vector>

namespace {

// Drives GLX for one device context: it lists the screen's configs, picks one for a requested
// format, makes a GLX window on the drawable's X window, and creates, binds and swaps contexts on
// it. Format indices are 1-based positions in the configs array, with 0 meaning none. setFormat
// has to succeed before createContext, makeCurrent or swapBuffers, because it fills the config and
// the GLX window they use. Most calls that can fail on the server run under an error trap, and
// several are skipped once the server is gone.
struct GlxContext : PlatformGLContext {
    GlxContext(PlatformDeviceContext* owner, GLXContext made)
        : PlatformGLContext(owner), context(made) {}
    const GLXContext context;
};

class GlxContextBackend final : public GlContextBackend {
  public:
    explicit GlxContextBackend(Display* display) : x11(display) {
        configs = glXGetFBConfigs(display, DefaultScreen(display), &configCount);
        // A null list counts as zero configs, so the loops over the array never run and no format
        // is offered.
        if (configs == nullptr)
            configCount = 0;
    }

    ~GlxContextBackend() override {
        // The GLX window goes first, while the x11 member that holds the X window beneath it still
        // exists; members are destroyed only after this body. With the server gone there is
        // nothing left to ask.
        if (glxWindow != 0 && !x11.serverGone()) {
            X11ErrorTrap trap(x11.display());
            glXDestroyWindow(x11.display(), glxWindow);
            trap.check();
        }
        // Frees only the array that Xlib allocated, which is why it happens even without a server.
        if (configs != nullptr)
            XFree(configs);
    }

    GlxContextBackend(const GlxContextBackend&) = delete;
    GlxContextBackend& operator=(const GlxContextBackend&) = delete;

    void attachTo(std::uintptr_t window) override { x11.setTarget(static_cast<Window>(window)); }
    bool targetSize(int* width, int* height) override { return x11.targetSize(width, height); }

    std::vector<PIXELFORMATDESCRIPTOR> describeFormats() override {
        return glxDescribeConfigs(x11, configs, configCount);
    }

    // Asks twice: first with the colour, depth and stencil sizes, then, if no config meets them,
    // with just the pixel type and the window and double-buffer flags. A request for more depth
    // than the screen offers therefore still gets a format.
    int chooseFormat(const PIXELFORMATDESCRIPTOR& description) override {
        std::vector<int> kind = {GLX_X_RENDERABLE, True, GLX_RENDER_TYPE,
                                 description.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_BIT
                                                                         : GLX_COLOR_INDEX_BIT};
        if ((description.dwFlags & PFD_DRAW_TO_WINDOW) != 0)
            kind.insert(kind.end(), {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT});
        if ((description.dwFlags & PFD_DOUBLEBUFFER) != 0)
            kind.insert(kind.end(), {GLX_DOUBLEBUFFER, True});
        // Integer division spreads the colour bits evenly: 24 asks for at least 8 per channel, 16
        // for at least 5.
        const int perChannel = description.cColorBits / 3;
        std::vector<int> sized = kind;
        sized.insert(sized.end(),
                     {GLX_RED_SIZE, perChannel, GLX_GREEN_SIZE, perChannel, GLX_BLUE_SIZE,
                      perChannel, GLX_DEPTH_SIZE, description.cDepthBits, GLX_STENCIL_SIZE,
                      description.cStencilBits});
        // Both lists need None as their last entry, since GLX reads attributes up to it and is
        // given no length.
        sized.push_back(None);
        kind.push_back(None);
        const int index = choose(sized);
        return index != 0 ? index : choose(kind);
    }

    bool setFormat(int index, int width, int height) override {
        // The index must lie between 1 and the number of configs; SetPixelFormat checks this
        // before calling, and format 1 is configs[0].
        GLXFBConfig config = configs[index - 1];
        const auto visualId = static_cast<VisualID>(attribute(config, GLX_VISUAL_ID));
        // A config without an X visual can't back a window, and a failed attribute read also gives
        // 0, so both are refused here.
        if (visualId == 0 || !x11.create(visualId, width, height))
            return false;
        X11ErrorTrap trap(x11.display());
        glxWindow = glXCreateWindow(x11.display(), config, x11.window(), nullptr);
        // An id can come back even when the server rejected the request, so the trap's result
        // counts as well as the id. On failure the X window made above is taken down too, leaving
        // no half-set format behind.
        if (trap.check() != 0 || glxWindow == 0) {
            if (glxWindow != 0)
                glXDestroyWindow(x11.display(), glxWindow);
            glxWindow = 0;
            x11.destroy();
            return false;
        }
        // Kept for createContext, so the context is made from the same config as the GLX window.
        chosen = config;
        return true;
    }

    PlatformGLContext* createContext(PlatformDeviceContext* deviceContext) override {
        X11ErrorTrap trap(x11.display());
        GLXContext context =
            glXCreateNewContext(x11.display(), chosen, GLX_RGBA_TYPE, nullptr, True);
        if (trap.check() != 0) {
            // A context made while the server reported an error is not one to draw with.
            if (context != nullptr)
                glXDestroyContext(x11.display(), context);
            return nullptr;
        }
        if (context == nullptr)
            return nullptr;
        return new GlxContext(deviceContext, context);
    }

    bool makeCurrent(PlatformGLContext* context) override {
        if (x11.serverGone())
            return false;
        X11ErrorTrap trap(x11.display());
        // The GLX window serves as both draw and read drawable, so glReadPixels reads from the
        // window being drawn.
        const Bool made = glXMakeContextCurrent(x11.display(), glxWindow, glxWindow,
                                                static_cast<GlxContext*>(context)->context);
        // The call can return True and still have raised an X error, so both must be good.
        return trap.check() == 0 && made;
    }

    bool releaseCurrent() override {
        // A vanished server counts as released: the call is skipped and the caller sees success.
        return x11.serverGone() ||
               glXMakeContextCurrent(x11.display(), None, None, nullptr) != False;
    }

    void destroyContext(PlatformGLContext* context) override {
        // Only the GLX call depends on the server; the wrapper object is deleted either way. The
        // cast holds because createContext makes nothing but GlxContext objects.
        if (!x11.serverGone()) {
            X11ErrorTrap trap(x11.display());
            glXDestroyContext(x11.display(), static_cast<GlxContext*>(context)->context);
            trap.check();
        }
        delete context;
    }

    void swapBuffers() override {
        if (!x11.serverGone())
            glXSwapBuffers(x11.display(), glxWindow);
    }
    bool drawableAlive() override { return x11.alive(); }
    bool resizeDrawable(int width, int height) override { return x11.resize(width, height); }
    bool windowSystemGone() const override { return x11.serverGone(); }

  private:
    int attribute(GLXFBConfig config, int name) const {
        // A failed read looks the same as a real value of 0.
        int value = 0;
        if (glXGetFBConfigAttrib(x11.display(), config, name, &value) != Success)
            return 0;
        return value;
    }

    int indexOf(GLXFBConfig config) const {
        // Matches configs by their GLX_FBCONFIG_ID instead of by handle, as the ranked list comes
        // from a separate GLX call. A match at configs[4] gives format 5.
        const int id = attribute(config, GLX_FBCONFIG_ID);
        for (int i = 0; i < configCount; ++i) {
            if (attribute(configs[i], GLX_FBCONFIG_ID) == id)
                return i + 1;
        }
        return 0;
    }

    // The first config that glXChooseFBConfig ranks best for the attributes, as a format index.
    int choose(const std::vector<int>& attributes) const {
        int count = 0;
        GLXFBConfig* ranked = glXChooseFBConfig(x11.display(), DefaultScreen(x11.display()),
                                                attributes.data(), &count);
        // indexOf has to read ranked[0] before the array is freed below. An empty or null result
        // becomes 0, which sends chooseFormat on to its looser list.
        const int index = (ranked != nullptr && count > 0) ? indexOf(ranked[0]) : 0;
        if (ranked != nullptr)
            XFree(ranked);
        return index;
    }

    // Declared first, so it is ready when the constructor body runs and outlives the destructor's
    // GLX calls.
    X11GlDrawable x11;
    GLXFBConfig* configs = nullptr;
    int configCount = 0;
    GLXFBConfig chosen = nullptr;
    // Zero until setFormat succeeds, and zero again after a failed attempt, so the destructor
    // knows whether there is a window to destroy.
    GLXWindow glxWindow = 0;
};

} // namespace

std::unique_ptr<GlContextBackend> glxOpenContextBackend(Display* display) {
    return std::make_unique<GlxContextBackend>(display);
}
