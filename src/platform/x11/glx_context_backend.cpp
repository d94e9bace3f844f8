// SPDX-License-Identifier: MIT
// The GLX back end of a device context on X11 (GLX 1.3). The formats are the X server's GLX
// framebuffer configurations in the server's order; a config with the GLX_SLOW_CONFIG caveat is
// the generic, unaccelerated kind; PFD_DRAW_TO_WINDOW needs a window-capable config with an X
// visual of the screen's own depth. Contexts are direct, made with glXCreateNewContext.
#include "platform/x11/x11_context_backends.h"

#include "platform/wgl/device_context.h"
#include "platform/x11/x11_gl_drawable.h"
#include "platform/x11/x11_error_trap.h"

#include <GL/glx.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxByteCount = 255;

BYTE glxCount(int bits) {
    return static_cast<BYTE>(std::clamp(bits, 0, kMaxByteCount));
}

struct GlxContext : PlatformGLContext {
    GlxContext(PlatformDeviceContext* owner, GLXContext made)
        : PlatformGLContext(owner), context(made) {}
    const GLXContext context;
};

class GlxContextBackend final : public GlContextBackend {
  public:
    explicit GlxContextBackend(Display* display) : x11(display) {
        configs = glXGetFBConfigs(display, DefaultScreen(display), &configCount);
        if (configs == nullptr)
            configCount = 0;
    }

    ~GlxContextBackend() override {
        if (glxWindow != 0 && !x11.serverGone()) {
            X11ErrorTrap trap(x11.display());
            glXDestroyWindow(x11.display(), glxWindow);
            trap.check();
        }
        if (configs != nullptr)
            XFree(configs);
    }

    GlxContextBackend(const GlxContextBackend&) = delete;
    GlxContextBackend& operator=(const GlxContextBackend&) = delete;

    void attachTo(std::uintptr_t window) override { x11.setTarget(static_cast<Window>(window)); }
    bool targetSize(int* width, int* height) override { return x11.targetSize(width, height); }

    std::vector<PIXELFORMATDESCRIPTOR> describeFormats() override {
        std::vector<PIXELFORMATDESCRIPTOR> descriptions;
        descriptions.reserve(static_cast<std::size_t>(configCount));
        for (int i = 0; i < configCount; ++i)
            descriptions.push_back(describe(configs[i]));
        return descriptions;
    }

    int chooseFormat(const PIXELFORMATDESCRIPTOR& description) override {
        std::vector<int> kind = {GLX_X_RENDERABLE, True, GLX_RENDER_TYPE,
                                 description.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_BIT
                                                                         : GLX_COLOR_INDEX_BIT};
        if ((description.dwFlags & PFD_DRAW_TO_WINDOW) != 0)
            kind.insert(kind.end(), {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT});
        if ((description.dwFlags & PFD_DOUBLEBUFFER) != 0)
            kind.insert(kind.end(), {GLX_DOUBLEBUFFER, True});
        const int perChannel = description.cColorBits / 3;
        std::vector<int> sized = kind;
        sized.insert(sized.end(),
                     {GLX_RED_SIZE, perChannel, GLX_GREEN_SIZE, perChannel, GLX_BLUE_SIZE,
                      perChannel, GLX_DEPTH_SIZE, description.cDepthBits, GLX_STENCIL_SIZE,
                      description.cStencilBits});
        sized.push_back(None);
        kind.push_back(None);
        const int index = choose(sized);
        return index != 0 ? index : choose(kind);
    }

    bool setFormat(int index, int width, int height) override {
        GLXFBConfig config = configs[index - 1];
        const auto visualId = static_cast<VisualID>(attribute(config, GLX_VISUAL_ID));
        if (visualId == 0 || !x11.create(visualId, width, height))
            return false;
        X11ErrorTrap trap(x11.display());
        glxWindow = glXCreateWindow(x11.display(), config, x11.window(), nullptr);
        if (trap.check() != 0 || glxWindow == 0) {
            if (glxWindow != 0)
                glXDestroyWindow(x11.display(), glxWindow);
            glxWindow = 0;
            x11.destroy();
            return false;
        }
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
        const Bool made = glXMakeContextCurrent(x11.display(), glxWindow, glxWindow,
                                                static_cast<GlxContext*>(context)->context);
        return trap.check() == 0 && made;
    }

    bool releaseCurrent() override {
        return x11.serverGone() ||
               glXMakeContextCurrent(x11.display(), None, None, nullptr) != False;
    }

    void destroyContext(PlatformGLContext* context) override {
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
        int value = 0;
        if (glXGetFBConfigAttrib(x11.display(), config, name, &value) != Success)
            return 0;
        return value;
    }

    // Each attribute of the config read once: every read is a call that the GL library checks
    // on its own (the config looked up among all of the screen's), and a server offers hundreds
    // of configs.
    PIXELFORMATDESCRIPTOR describe(GLXFBConfig config) const {
        const auto read = [this, config](int name) { return attribute(config, name); };
        PIXELFORMATDESCRIPTOR description{};
        description.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        description.nVersion = 1;
        const int renderType = read(GLX_RENDER_TYPE);
        const auto visualId = static_cast<VisualID>(read(GLX_VISUAL_ID));
        const XVisualInfo* visual = visualId != 0 ? x11.visual(visualId) : nullptr;
        if ((renderType & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) != 0)
            description.dwFlags |= PFD_SUPPORT_OPENGL;
        if ((read(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 && x11.windowCapable(visual))
            description.dwFlags |= PFD_DRAW_TO_WINDOW;
        if (read(GLX_DOUBLEBUFFER) != 0)
            description.dwFlags |= PFD_DOUBLEBUFFER;
        if (read(GLX_STEREO) != 0)
            description.dwFlags |= PFD_STEREO;
        if (read(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
            description.dwFlags |= PFD_GENERIC_FORMAT;
        description.iPixelType =
            (renderType & GLX_RGBA_BIT) != 0 ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
        const int red = read(GLX_RED_SIZE);
        const int green = read(GLX_GREEN_SIZE);
        const int blue = read(GLX_BLUE_SIZE);
        description.cColorBits = glxCount(
            description.iPixelType == PFD_TYPE_RGBA ? red + green + blue : read(GLX_BUFFER_SIZE));
        description.cRedBits = glxCount(red);
        description.cGreenBits = glxCount(green);
        description.cBlueBits = glxCount(blue);
        description.cAlphaBits = glxCount(read(GLX_ALPHA_SIZE));
        x11.describeShifts(visualId, &description);
        const int accumRed = read(GLX_ACCUM_RED_SIZE);
        const int accumGreen = read(GLX_ACCUM_GREEN_SIZE);
        const int accumBlue = read(GLX_ACCUM_BLUE_SIZE);
        const int accumAlpha = read(GLX_ACCUM_ALPHA_SIZE);
        description.cAccumBits = glxCount(accumRed + accumGreen + accumBlue + accumAlpha);
        description.cAccumRedBits = glxCount(accumRed);
        description.cAccumGreenBits = glxCount(accumGreen);
        description.cAccumBlueBits = glxCount(accumBlue);
        description.cAccumAlphaBits = glxCount(accumAlpha);
        description.cDepthBits = glxCount(read(GLX_DEPTH_SIZE));
        description.cStencilBits = glxCount(read(GLX_STENCIL_SIZE));
        description.cAuxBuffers = glxCount(read(GLX_AUX_BUFFERS));
        const int level = read(GLX_LEVEL);
        description.iLayerType =
            level == 0 ? PFD_MAIN_PLANE : (level > 0 ? PFD_OVERLAY_PLANE : PFD_UNDERLAY_PLANE);
        return description;
    }

    int indexOf(GLXFBConfig config) const {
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
        const int index = (ranked != nullptr && count > 0) ? indexOf(ranked[0]) : 0;
        if (ranked != nullptr)
            XFree(ranked);
        return index;
    }

    X11GlDrawable x11;
    GLXFBConfig* configs = nullptr;
    int configCount = 0;
    GLXFBConfig chosen = nullptr;
    GLXWindow glxWindow = 0;
};

} // namespace

std::unique_ptr<GlContextBackend> glxOpenContextBackend(Display* display) {
    return std::make_unique<GlxContextBackend>(display);
}
