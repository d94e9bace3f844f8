// SPDX-License-Identifier: MIT
// Describes GLX configs as pixel formats. Each glXGetFBConfigAttrib call has the GL library look
// the config up among all of the screen's (Mesa walks its list of them), so reading the 18
// attributes of each of a server's hundreds of configs that way costs tens of thousands of
// walks. The library built its list from the server's GLXGetFBConfigs reply, copying the
// attributes it reads here as they came; asking the server once more for that reply gives them
// all in one pass, and one lookup per config (its GLX_FBCONFIG_ID) ties each to the library's.
#include "platform/x11/glx_format_descriptions.h"

#include <X11/Xlib-xcb.h>
#include <xcb/glx.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

namespace {

constexpr int kMaxByteCount = 255;

BYTE glxCount(int bits) {
    return static_cast<BYTE>(std::clamp(bits, 0, kMaxByteCount));
}

// The attributes a description reads, in one place for both ways of reading them.
constexpr int kDescribedAttributes[] = {
    GLX_RENDER_TYPE,        GLX_VISUAL_ID,        GLX_DRAWABLE_TYPE,   GLX_DOUBLEBUFFER,
    GLX_STEREO,             GLX_CONFIG_CAVEAT,    GLX_RED_SIZE,        GLX_GREEN_SIZE,
    GLX_BLUE_SIZE,          GLX_BUFFER_SIZE,      GLX_ALPHA_SIZE,      GLX_ACCUM_RED_SIZE,
    GLX_ACCUM_GREEN_SIZE,   GLX_ACCUM_BLUE_SIZE,  GLX_ACCUM_ALPHA_SIZE, GLX_DEPTH_SIZE,
    GLX_STENCIL_SIZE,       GLX_AUX_BUFFERS,      GLX_LEVEL};
constexpr int kDescribedCount = static_cast<int>(std::size(kDescribedAttributes));

int slotOf(int name) {
    const auto* found = std::find(std::begin(kDescribedAttributes),
                                  std::end(kDescribedAttributes), name);
    return found == std::end(kDescribedAttributes)
               ? -1
               : static_cast<int>(found - std::begin(kDescribedAttributes));
}

// One config's values of kDescribedAttributes, and which of them were given.
struct ConfigAttributes {
    int values[kDescribedCount] = {};
    bool given[kDescribedCount] = {};

    int operator()(int name) const { return values[slotOf(name)]; }
    bool whole() const { return std::all_of(std::begin(given), std::end(given), [](bool b) { return b; }); }
    void set(int name, int value) {
        const int slot = slotOf(name);
        if (slot >= 0) {
            values[slot] = value;
            given[slot] = true;
        }
    }
};

int libraryAttribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, name, &value) != Success)
        return 0;
    return value;
}

ConfigAttributes readFromLibrary(Display* display, GLXFBConfig config) {
    ConfigAttributes attributes;
    for (const int name : kDescribedAttributes)
        attributes.set(name, libraryAttribute(display, config, name));
    return attributes;
}

template <typename Read>
PIXELFORMATDESCRIPTOR describe(const X11GlDrawable& x11, const Read& read) {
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
    description.iPixelType = (renderType & GLX_RGBA_BIT) != 0 ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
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

// The server's configs of the screen by GLX_FBCONFIG_ID, their attributes taken as the GL
// library takes them: the pairs in order, GLX_RGBA standing for a render type until a
// GLX_RENDER_TYPE says it. Empty when the server does not answer. A request of an extension the
// server lacks would close the connection, so it is asked only of a server with GLX.
std::unordered_map<int, ConfigAttributes> serverConfigs(Display* display) {
    std::unordered_map<int, ConfigAttributes> byId;
    xcb_connection_t* connection = XGetXCBConnection(display);
    const xcb_query_extension_reply_t* glx = xcb_get_extension_data(connection, &xcb_glx_id);
    if (glx == nullptr || glx->present == 0)
        return byId;
    xcb_glx_get_fb_configs_reply_t* reply = xcb_glx_get_fb_configs_reply(
        connection,
        xcb_glx_get_fb_configs(connection, static_cast<uint32_t>(DefaultScreen(display))),
        nullptr);
    if (reply == nullptr)
        return byId;
    const uint32_t* words = xcb_glx_get_fb_configs_property_list(reply);
    const auto wordCount =
        static_cast<uint32_t>(xcb_glx_get_fb_configs_property_list_length(reply));
    const uint32_t pairs = reply->num_properties;
    if (static_cast<uint64_t>(reply->num_FB_configs) * pairs * 2 <= wordCount) {
        for (uint32_t config = 0; config < reply->num_FB_configs; ++config) {
            const uint32_t* pair = words + static_cast<std::size_t>(config) * pairs * 2;
            ConfigAttributes attributes;
            int id = 0;
            bool hasId = false;
            for (uint32_t i = 0; i < pairs; ++i, pair += 2) {
                const int name = static_cast<int>(pair[0]);
                const int value = static_cast<int>(pair[1]);
                if (name == None)
                    break;
                if (name == GLX_FBCONFIG_ID) {
                    id = value;
                    hasId = true;
                } else if (name == GLX_RGBA) {
                    attributes.set(GLX_RENDER_TYPE, value != 0 ? GLX_RGBA_BIT : GLX_COLOR_INDEX_BIT);
                } else {
                    attributes.set(name, value);
                }
            }
            if (hasId)
                byId.emplace(id, attributes);
        }
    }
    std::free(reply);
    return byId;
}

} // namespace

std::vector<PIXELFORMATDESCRIPTOR> glxDescribeConfigs(const X11GlDrawable& x11,
                                                      GLXFBConfig* configs, int count) {
    Display* display = x11.display();
    std::vector<PIXELFORMATDESCRIPTOR> descriptions;
    if (count <= 0)
        return descriptions;
    const std::unordered_map<int, ConfigAttributes> server = serverConfigs(display);
    descriptions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto found = server.find(libraryAttribute(display, configs[i], GLX_FBCONFIG_ID));
        const ConfigAttributes attributes = found != server.end() && found->second.whole()
                                                ? found->second
                                                : readFromLibrary(display, configs[i]);
        descriptions.push_back(describe(x11, attributes));
    }
    return descriptions;
}

std::vector<PIXELFORMATDESCRIPTOR> glxDescribeConfigsOneByOne(const X11GlDrawable& x11,
                                                              GLXFBConfig* configs, int count) {
    Display* display = x11.display();
    std::vector<PIXELFORMATDESCRIPTOR> descriptions;
    descriptions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GLXFBConfig config = configs[i];
        descriptions.push_back(describe(x11, [display, config](int name) {
            return libraryAttribute(display, config, name);
        }));
    }
    return descriptions;
}
