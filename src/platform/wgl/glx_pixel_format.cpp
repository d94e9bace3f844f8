// SPDX-License-Identifier: MIT
// Implements DescribePixelFormat, ChoosePixelFormat and SetPixelFormat over the X server's GLX
// framebuffer configurations, in the server's order (format 1 is the first). The description's
// fields mean what they mean in Win32: cColorBits counts red, green and blue (not alpha); a
// config with the GLX_SLOW_CONFIG caveat is the generic, unaccelerated kind; PFD_DRAW_TO_WINDOW
// needs a window-capable config with an X visual of the screen's own depth. Setting a format maps a
// child window with the config's visual over the target window; that child is what the context
// draws into.
#include "platform/wgl/glx_device_context.h"

#include "platform/wgl/wgl.h"
#include "platform/x11/x11_error_trap.h"

#include <algorithm>
#include <vector>

namespace {

// Turns the screen's GLX configurations into pixel formats in two stages. glxReadConfigs runs
// first and fills the configs, visuals and descriptions held in the device context; describing a
// format afterwards is a bounds check and a copy from that cache. Choosing asks GLX to rank
// configurations and maps the winner back to its place in the cached list. Setting uses that index
// to build the colormap, child window and GLX window, and records the index only once the server
// has accepted them all.
constexpr int kMaxByteCount = 255;

// A failed query reads as 0, so callers treat an attribute that cannot be read as absent: no bits,
// no flag, no visual.
int glxAttribute(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success)
        return 0;
    return value;
}

// Clamps before narrowing, because a plain cast would wrap: 300 would become 44, whereas here it
// becomes 255, and a negative count becomes 0.
BYTE glxCount(int bits) {
    return static_cast<BYTE>(std::clamp(bits, 0, kMaxByteCount));
}

// Counts the zero bits below the lowest set bit: 0xFF0000 gives 16, 0xFF00 gives 8 and 0xFF gives
// 0.
BYTE glxMaskShift(unsigned long mask) {
    // An empty mask has no set bit to stop the loop below, which would then never end.
    if (mask == 0)
        return 0;
    BYTE shift = 0;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Searches the list that glxReadConfigs fetched, so a lookup costs no request to the server. The
// result points into that list and must not be freed by the caller.
const XVisualInfo* glxVisual(const PlatformDeviceContext* deviceContext, VisualID id) {
    for (int i = 0; i < deviceContext->visualCount; ++i) {
        if (deviceContext->visuals[i].visualid == id)
            return &deviceContext->visuals[i];
    }
    return nullptr;
}

// Each attribute of the config read once: every read is a call that the GL library checks on its
// own (the config looked up among all of the screen's), and a server offers hundreds of configs.
PIXELFORMATDESCRIPTOR glxDescribe(const PlatformDeviceContext* deviceContext, GLXFBConfig config) {
    Display* display = deviceContext->display;
    const auto read = [display, config](int attribute) {
        return glxAttribute(display, config, attribute);
    };
    PIXELFORMATDESCRIPTOR description{};
    description.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    description.nVersion = 1;
    const int renderType = read(GLX_RENDER_TYPE);
    const auto visualId = static_cast<VisualID>(read(GLX_VISUAL_ID));
    // A config that cannot be drawn to an X window reports visual id 0. It keeps a null visual
    // here, so it gets neither PFD_DRAW_TO_WINDOW nor channel shifts.
    const XVisualInfo* visual = visualId != 0 ? glxVisual(deviceContext, visualId) : nullptr;
    if ((renderType & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) != 0)
        description.dwFlags |= PFD_SUPPORT_OPENGL;
    // A window of a Win32 desktop always has the desktop's depth; a visual of another depth (the
    // 32-bit ARGB ones) would make a window that a compositor shows see-through, as the frame is
    // cleared with alpha 0.
    if ((read(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 && visual != nullptr &&
        visual->depth == DefaultDepth(display, visual->screen))
        description.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (read(GLX_DOUBLEBUFFER) != 0)
        description.dwFlags |= PFD_DOUBLEBUFFER;
    if (read(GLX_STEREO) != 0)
        description.dwFlags |= PFD_STEREO;
    if (read(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
        description.dwFlags |= PFD_GENERIC_FORMAT;
    // A config that supports both render types is described as RGBA, since that bit is tested
    // first.
    description.iPixelType = (renderType & GLX_RGBA_BIT) != 0 ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    const int red = read(GLX_RED_SIZE);
    const int green = read(GLX_GREEN_SIZE);
    const int blue = read(GLX_BLUE_SIZE);
    // An RGBA config with 8 bits in each of four channels gives 24 here, where GLX_BUFFER_SIZE
    // would give 32. A colour-index config takes the buffer size, as its index is not split into
    // channels.
    description.cColorBits = glxCount(
        description.iPixelType == PFD_TYPE_RGBA ? red + green + blue : read(GLX_BUFFER_SIZE));
    description.cRedBits = glxCount(red);
    description.cGreenBits = glxCount(green);
    description.cBlueBits = glxCount(blue);
    description.cAlphaBits = glxCount(read(GLX_ALPHA_SIZE));
    // GLX reports channel sizes but not positions, so the shifts come from the X visual's masks
    // and stay 0 without one.
    if (visual != nullptr) {
        description.cRedShift = glxMaskShift(visual->red_mask);
        description.cGreenShift = glxMaskShift(visual->green_mask);
        description.cBlueShift = glxMaskShift(visual->blue_mask);
    }
    const int accumRed = read(GLX_ACCUM_RED_SIZE);
    const int accumGreen = read(GLX_ACCUM_GREEN_SIZE);
    const int accumBlue = read(GLX_ACCUM_BLUE_SIZE);
    const int accumAlpha = read(GLX_ACCUM_ALPHA_SIZE);
    // Summed as int and clamped once: four 16-bit channels give 64.
    description.cAccumBits = glxCount(accumRed + accumGreen + accumBlue + accumAlpha);
    description.cAccumRedBits = glxCount(accumRed);
    description.cAccumGreenBits = glxCount(accumGreen);
    description.cAccumBlueBits = glxCount(accumBlue);
    description.cAccumAlphaBits = glxCount(accumAlpha);
    description.cDepthBits = glxCount(read(GLX_DEPTH_SIZE));
    description.cStencilBits = glxCount(read(GLX_STENCIL_SIZE));
    description.cAuxBuffers = glxCount(read(GLX_AUX_BUFFERS));
    // GLX numbers the main frame buffer 0, overlays above it and underlays below, so the sign
    // alone picks the layer type.
    const int level = read(GLX_LEVEL);
    description.iLayerType =
        level == 0 ? PFD_MAIN_PLANE : (level > 0 ? PFD_OVERLAY_PLANE : PFD_UNDERLAY_PLANE);
    return description;
}

// Matches by GLX_FBCONFIG_ID, the server's own name for a config, rather than by comparing handles
// from two separate GLX calls. Returns 0 when nothing matches, which callers read as no format.
int glxIndexOf(const PlatformDeviceContext* deviceContext, GLXFBConfig config) {
    const int id = glxAttribute(deviceContext->display, config, GLX_FBCONFIG_ID);
    for (int i = 0; i < deviceContext->configCount; ++i) {
        if (glxAttribute(deviceContext->display, deviceContext->configs[i], GLX_FBCONFIG_ID) == id)
            return i + 1;
    }
    return 0;
}

// The first config that glXChooseFBConfig ranks best for the attributes, as a format index.
int glxChoose(const PlatformDeviceContext* deviceContext, const std::vector<int>& attributes) {
    int count = 0;
    GLXFBConfig* chosen = glXChooseFBConfig(
        deviceContext->display, DefaultScreen(deviceContext->display), attributes.data(), &count);
    // The index is looked up before the array is released. XFree below frees just the array that
    // GLX returned, not the configs it lists.
    const int index = (chosen != nullptr && count > 0) ? glxIndexOf(deviceContext, chosen[0]) : 0;
    if (chosen != nullptr)
        XFree(chosen);
    return index;
}

} // namespace

int DescribePixelFormat(HDC deviceContext, int index, UINT bytes,
                        PIXELFORMATDESCRIPTOR* description) {
    if (deviceContext == nullptr || index < 1 || index > deviceContext->configCount)
        return 0;
    // A null description or too small a buffer is left untouched but still gets the count, so a
    // caller can ask how many formats exist before fetching one.
    if (description != nullptr && bytes >= sizeof(PIXELFORMATDESCRIPTOR))
        *description = deviceContext->descriptions[static_cast<std::size_t>(index - 1)];
    return deviceContext->configCount;
}

void glxReadConfigs(PlatformDeviceContext* deviceContext) {
    Display* display = deviceContext->display;
    deviceContext->configs =
        glXGetFBConfigs(display, DefaultScreen(display), &deviceContext->configCount);
    // The other functions bound their indexes by configCount alone, so it must be 0 whenever there
    // is no array.
    if (deviceContext->configs == nullptr)
        deviceContext->configCount = 0;
    XVisualInfo screenVisuals{};
    screenVisuals.screen = DefaultScreen(display);
    // The visuals must be in place before the loop below, because glxDescribe looks each config's
    // visual up among them.
    deviceContext->visuals =
        XGetVisualInfo(display, VisualScreenMask, &screenVisuals, &deviceContext->visualCount);
    deviceContext->descriptions.reserve(static_cast<std::size_t>(deviceContext->configCount));
    // Pushed in the order of configs, so descriptions[i] and configs[i] both belong to format i +
    // 1.
    for (int i = 0; i < deviceContext->configCount; ++i)
        deviceContext->descriptions.push_back(
            glxDescribe(deviceContext, deviceContext->configs[i]));
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* description) {
    if (deviceContext == nullptr || description == nullptr)
        return 0;
    std::vector<int> kind = {GLX_X_RENDERABLE, True, GLX_RENDER_TYPE,
                             description->iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_BIT
                                                                      : GLX_COLOR_INDEX_BIT};
    if ((description->dwFlags & PFD_DRAW_TO_WINDOW) != 0)
        kind.insert(kind.end(), {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT});
    if ((description->dwFlags & PFD_DOUBLEBUFFER) != 0)
        kind.insert(kind.end(), {GLX_DOUBLEBUFFER, True});
    // The total is split evenly with the remainder dropped: 24 asks for at least 8 bits per
    // channel, 16 for at least 5.
    const int perChannel = description->cColorBits / 3;
    std::vector<int> sized = kind;
    sized.insert(sized.end(), {GLX_RED_SIZE, perChannel, GLX_GREEN_SIZE, perChannel, GLX_BLUE_SIZE,
                               perChannel, GLX_DEPTH_SIZE, description->cDepthBits,
                               GLX_STENCIL_SIZE, description->cStencilBits});
    // GLX reads the attributes as pairs up to None, so both lists need the terminator after their
    // last pair.
    sized.push_back(None);
    kind.push_back(None);
    const int index = glxChoose(deviceContext, sized);
    // When no config meets the sizes, the search is repeated with just the render type and the
    // requested window and double-buffer flags. The result is 0 if that fails too.
    return index != 0 ? index : glxChoose(deviceContext, kind);
}

BOOL SetPixelFormat(HDC deviceContext, int index, const PIXELFORMATDESCRIPTOR*) {
    if (deviceContext == nullptr || index < 1 || index > deviceContext->configCount)
        return FALSE;
    // The format is fixed once set: repeating the same index succeeds without creating anything,
    // and another index is refused.
    if (deviceContext->formatIndex != 0)
        return deviceContext->formatIndex == index ? TRUE : FALSE;
    Display* display = deviceContext->display;
    GLXFBConfig config = deviceContext->configs[index - 1];
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr)
        return FALSE;
    X11ErrorTrap trap(display);
    const Window root = RootWindow(display, visual->screen);
    // The child may have a different visual from its parent, and a window cannot inherit a
    // colormap made for another visual, so it gets its own.
    deviceContext->colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = deviceContext->colormap;
    attributes.background_pixel = 0;
    // An explicit border pixel is needed even at border width 0. The default copies the parent's
    // border, which the server rejects with BadMatch when the depths differ.
    attributes.border_pixel = 0;
    deviceContext->drawable = XCreateWindow(
        display, deviceContext->target, 0, 0, static_cast<unsigned>(deviceContext->width),
        static_cast<unsigned>(deviceContext->height), 0, visual->depth, InputOutput, visual->visual,
        CWColormap | CWBackPixel | CWBorderPixel, &attributes);
    XFree(visual);
    XMapWindow(display, deviceContext->drawable);
    deviceContext->glxWindow = glXCreateWindow(display, config, deviceContext->drawable, nullptr);
    // Xlib hands out window ids before the server has processed the requests, so nonzero ids prove
    // nothing. check() waits for the replies and also catches a target window that has already
    // gone.
    if (trap.check() != 0) {
        // Undone in reverse order, the GLX window before the X window it wraps. The trap is still
        // active, so errors from destroying something the server never created are not fatal.
        if (deviceContext->glxWindow != 0)
            glXDestroyWindow(display, deviceContext->glxWindow);
        XDestroyWindow(display, deviceContext->drawable);
        XFreeColormap(display, deviceContext->colormap);
        deviceContext->glxWindow = 0;
        deviceContext->drawable = 0;
        deviceContext->colormap = 0;
        return FALSE;
    }
    // Set last, so a failed attempt leaves 0 and a later call may try again.
    deviceContext->formatIndex = index;
    return TRUE;
}
