// SPDX-License-Identifier: MIT
// Implements the EGL back end. A config with the EGL_SLOW_CONFIG caveat is the generic,
// unaccelerated kind; PFD_DRAW_TO_WINDOW (with PFD_DOUBLEBUFFER: EGL draws every surface of ours
// into a back buffer) needs a config that can make the native side's kind of surface and that
// the native side can draw to, renderable by desktop OpenGL. The swap interval is EGL's default
// unless the native side asks for none.
#include "platform/wgl/egl_context_backend.h"

#include <algorithm>
#include <vector>

namespace {

// Presents one EGL display as the pixel formats, drawable and contexts of a device context. The
// configs are read once, in the constructor, and a format number is a 1-based position in that
// list wherever formats are described, chosen or set. What depends on the window system is asked
// of the EglNativeSurface that the back end owns. attachTo comes first, then setFormat, which
// fills the surface and the chosen config that createContext and makeCurrent use. Once the native
// side is gone, binding, releasing, swapping and teardown make no EGL calls.
constexpr int kMaxByteCount = 255;

// The descriptor keeps its counts in bytes: a plain cast would turn 300 into 44, while the clamp
// gives 255, and a negative value gives 0.
BYTE eglCount(EGLint bits) {
    return static_cast<BYTE>(std::clamp<EGLint>(bits, 0, kMaxByteCount));
}

// makeCurrent and destroyContext cast to this type unchecked, so they may only be given contexts
// that createContext made.
struct EglContext : PlatformGLContext {
    EglContext(PlatformDeviceContext* owner, EGLContext made)
        : PlatformGLContext(owner), context(made) {}
    const EGLContext context;
};

class EglContextBackend final : public GlContextBackend {
  public:
    EglContextBackend(EGLDisplay eglDisplay, std::unique_ptr<EglNativeSurface> nativeSide)
        : native(std::move(nativeSide)), display(eglDisplay) {
        EGLint count = 0;
        // The first call only asks for the number of configs; if it fails or finds none, the list
        // stays empty and there are no formats.
        if (eglGetConfigs(display, nullptr, 0, &count) == EGL_TRUE && count > 0) {
            configs.resize(static_cast<std::size_t>(count));
            eglGetConfigs(display, configs.data(), count, &count);
            // The second call may return fewer configs than announced; the list is cut to those
            // really written.
            configs.resize(static_cast<std::size_t>(std::max<EGLint>(count, 0)));
        }
    }

    ~EglContextBackend() override {
        // With the window system gone, the surface and the display are left as they are, since
        // destroying them could use the ended connection.
        if (native->gone())
            return;
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglTerminate(display);
    }

    EglContextBackend(const EglContextBackend&) = delete;
    EglContextBackend& operator=(const EglContextBackend&) = delete;

    void attachTo(std::uintptr_t window) override { native->attachTo(window); }
    bool targetSize(int* width, int* height) override { return native->targetSize(width, height); }

    std::vector<PIXELFORMATDESCRIPTOR> describeFormats() override {
        std::vector<PIXELFORMATDESCRIPTOR> descriptions;
        descriptions.reserve(configs.size());
        for (EGLConfig config : configs)
            descriptions.push_back(describe(config));
        return descriptions;
    }

    // Tries the requested sizes first, then the kind alone, so a request for more bits than the
    // configs offer can still get a format.
    int chooseFormat(const PIXELFORMATDESCRIPTOR& description) override {
        std::vector<EGLint> kind = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_COLOR_BUFFER_TYPE,
                                    EGL_RGB_BUFFER};
        if ((description.dwFlags & PFD_DRAW_TO_WINDOW) != 0)
            kind.insert(kind.end(), {EGL_SURFACE_TYPE, native->surfaceBit()});
        // Integer division: 24 colour bits ask for 8 per channel, 16 ask for 5. EGL takes these
        // sizes as minimums.
        const EGLint perChannel = description.cColorBits / 3;
        std::vector<EGLint> sized = kind;
        sized.insert(sized.end(),
                     {EGL_RED_SIZE, perChannel, EGL_GREEN_SIZE, perChannel, EGL_BLUE_SIZE,
                      perChannel, EGL_DEPTH_SIZE, description.cDepthBits, EGL_STENCIL_SIZE,
                      description.cStencilBits});
        // The terminators are added only after sized was copied from kind; an EGL_NONE copied
        // along would end the list before the sizes.
        sized.push_back(EGL_NONE);
        kind.push_back(EGL_NONE);
        const int index = choose(sized);
        return index != 0 ? index : choose(kind);
    }

    // index must lie between 1 and the number of configs; it is not checked here. Format 1 is
    // configs[0].
    bool setFormat(int index, int width, int height) override {
        EGLConfig config = configs[static_cast<std::size_t>(index - 1)];
        surface =
            native->create(display, config, attribute(config, EGL_NATIVE_VISUAL_ID), width, height);
        if (surface == EGL_NO_SURFACE)
            return false;
        // Set only once the surface exists, so a failed call leaves the earlier choice in place.
        chosen = config;
        return true;
    }

    PlatformGLContext* createContext(PlatformDeviceContext* deviceContext) override {
        // The bound API is a per-thread state that starts as OpenGL ES; without this call the
        // context would not be a desktop OpenGL one. makeCurrent binds it again because it may run
        // on another thread.
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
            return nullptr;
        // The compatibility profile keeps the fixed-function calls that a core profile drops.
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        EGLContext context = eglCreateContext(display, chosen, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT)
            return nullptr;
        return new EglContext(deviceContext, context);
    }

    bool makeCurrent(PlatformGLContext* context) override {
        if (native->gone() || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE ||
            eglMakeCurrent(display, surface, surface, static_cast<EglContext*>(context)->context) !=
                EGL_TRUE)
            return false;
        // The interval applies to the surface bound to the current context, so it is set after
        // eglMakeCurrent. Its result is ignored: the context is current either way.
        if (native->swapsWithoutInterval())
            eglSwapInterval(display, 0);
        return true;
    }

    bool releaseCurrent() override {
        return native->gone() ||
               eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }

    // The wrapper is deleted even when the EGL context is left alone, so the pointer is invalid
    // after this call in both cases.
    void destroyContext(PlatformGLContext* context) override {
        if (!native->gone())
            eglDestroyContext(display, static_cast<EglContext*>(context)->context);
        delete context;
    }

    void swapBuffers() override {
        if (!native->gone())
            eglSwapBuffers(display, surface);
    }
    bool drawableAlive() override { return native->alive(); }
    bool resizeDrawable(int width, int height) override { return native->resize(width, height); }
    bool windowSystemGone() const override { return native->gone(); }

  private:
    // A failed query reads as 0, which callers cannot tell from an attribute that is really 0.
    EGLint attribute(EGLConfig config, EGLint name) const {
        EGLint value = 0;
        if (eglGetConfigAttrib(display, config, name, &value) != EGL_TRUE)
            return 0;
        return value;
    }

    PIXELFORMATDESCRIPTOR describe(EGLConfig config) const {
        const auto read = [this, config](EGLint name) { return attribute(config, name); };
        PIXELFORMATDESCRIPTOR description{};
        description.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        description.nVersion = 1;
        const bool desktopGl = (read(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
        const bool rgb = read(EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
        const EGLint nativeVisual = read(EGL_NATIVE_VISUAL_ID);
        description.iPixelType = rgb ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
        const EGLint red = read(EGL_RED_SIZE);
        const EGLint green = read(EGL_GREEN_SIZE);
        const EGLint blue = read(EGL_BLUE_SIZE);
        // Alpha is not counted: 8 bits each of red, green, blue and alpha give 24.
        description.cColorBits = eglCount(rgb ? red + green + blue : read(EGL_BUFFER_SIZE));
        description.cRedBits = eglCount(red);
        description.cGreenBits = eglCount(green);
        description.cBlueBits = eglCount(blue);
        description.cAlphaBits = eglCount(read(EGL_ALPHA_SIZE));
        if (desktopGl)
            description.dwFlags |= PFD_SUPPORT_OPENGL;
        // drawCapable gets the description half filled: the pixel type and colour counts are set,
        // depth, stencil and shifts are still 0. The counts must therefore stay above this step.
        if ((read(EGL_SURFACE_TYPE) & native->surfaceBit()) != 0 &&
            native->drawCapable(nativeVisual, description))
            description.dwFlags |= PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
        if (read(EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG)
            description.dwFlags |= PFD_GENERIC_FORMAT;
        native->shifts(nativeVisual, &description);
        description.cDepthBits = eglCount(read(EGL_DEPTH_SIZE));
        description.cStencilBits = eglCount(read(EGL_STENCIL_SIZE));
        const EGLint level = read(EGL_LEVEL);
        description.iLayerType =
            level == 0 ? PFD_MAIN_PLANE : (level > 0 ? PFD_OVERLAY_PLANE : PFD_UNDERLAY_PLANE);
        return description;
    }

    // The first config that eglChooseConfig ranks best for the attributes, as a format index.
    int choose(const std::vector<EGLint>& attributes) const {
        EGLConfig ranked = nullptr;
        EGLint count = 0;
        // One result is enough, as eglChooseConfig returns its matches best first.
        if (eglChooseConfig(display, attributes.data(), &ranked, 1, &count) != EGL_TRUE ||
            count < 1)
            return 0;
        // Turns the config handle back into a format number: position 0 becomes 1, which keeps 0
        // free to mean none.
        const auto found = std::find(configs.begin(), configs.end(), ranked);
        return found != configs.end() ? static_cast<int>(found - configs.begin()) + 1 : 0;
    }

    // Declared first, destroyed last: its connection outlives the EGL display.
    const std::unique_ptr<EglNativeSurface> native;
    EGLDisplay display;
    // Format numbers are positions in this list, so its order must not change after construction.
    std::vector<EGLConfig> configs;
    EGLConfig chosen = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
};

} // namespace

std::unique_ptr<GlContextBackend> eglOpenContextBackend(EGLenum platform, void* nativeDisplay,
                                                        std::unique_ptr<EglNativeSurface> native) {
    EGLDisplay display = eglGetPlatformDisplay(platform, nativeDisplay, nullptr);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EGLint major = 0;
    EGLint minor = 0;
    // The display must be initialized before the constructor can read its configs. On failure
    // native is destroyed with the parameter; on success the back end owns it.
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
        return nullptr;
    return std::make_unique<EglContextBackend>(display, std::move(native));
}

namespace {

constexpr BYTE kOpaqueChannelBits = 8;
// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so full red is 0x00FF0000.
constexpr BYTE kXrgbRedShift = 16;
constexpr BYTE kXrgbGreenShift = 8;

} // namespace

// Any alpha bits rule a config out: 8, 8, 8 with alpha 0 passes, 8, 8, 8 with alpha 8 does not.
bool eglOpaqueEightBitConfig(const PIXELFORMATDESCRIPTOR& sized) {
    return sized.cRedBits == kOpaqueChannelBits && sized.cGreenBits == kOpaqueChannelBits &&
           sized.cBlueBits == kOpaqueChannelBits && sized.cAlphaBits == 0;
}

// Reads the channel counts, so they must be filled in beforehand; for any other layout the shifts
// stay untouched.
void eglDescribeXrgbShifts(PIXELFORMATDESCRIPTOR* description) {
    if (!eglOpaqueEightBitConfig(*description))
        return;
    description->cRedShift = kXrgbRedShift;
    description->cGreenShift = kXrgbGreenShift;
    description->cBlueShift = 0;
}
