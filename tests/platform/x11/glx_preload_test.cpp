// SPDX-License-Identifier: MIT
// The pixel formats of the real X server of the tests, as the device context describes them: each
// description is what the config's attributes say, read one by one here, whether the device
// context was made by GetDC itself or taken from the driver preload; the choice among them is
// the best-scoring of those descriptions, the same either way; a preload that nobody takes ends
// at once and cleanly.
#include <gtest/gtest.h>

#include "platform/wgl/device_context.h"
#include "platform/wgl/gl_preload.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_target_window.h"
#include "render/pixel_format.h"
#include "support/x11_test_window.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

BYTE shiftOf(unsigned long mask) {
    BYTE shift = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The description of one config, from its attributes and its visual, field by field.
PIXELFORMATDESCRIPTOR expectedDescription(Display* display, GLXFBConfig config) {
    const auto get = [display, config](int name) { return attribute(display, config, name); };
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(d);
    d.nVersion = 1;
    const bool rgba = (get(GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
    if ((get(GLX_RENDER_TYPE) & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) != 0)
        d.dwFlags |= PFD_SUPPORT_OPENGL;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if ((get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 && visual != nullptr &&
        visual->depth == DefaultDepth(display, visual->screen))
        d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (get(GLX_DOUBLEBUFFER) != 0)
        d.dwFlags |= PFD_DOUBLEBUFFER;
    if (get(GLX_STEREO) != 0)
        d.dwFlags |= PFD_STEREO;
    if (get(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
        d.dwFlags |= PFD_GENERIC_FORMAT;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    d.cColorBits = static_cast<BYTE>(
        rgba ? get(GLX_RED_SIZE) + get(GLX_GREEN_SIZE) + get(GLX_BLUE_SIZE) : get(GLX_BUFFER_SIZE));
    d.cRedBits = static_cast<BYTE>(get(GLX_RED_SIZE));
    d.cGreenBits = static_cast<BYTE>(get(GLX_GREEN_SIZE));
    d.cBlueBits = static_cast<BYTE>(get(GLX_BLUE_SIZE));
    d.cAlphaBits = static_cast<BYTE>(get(GLX_ALPHA_SIZE));
    if (visual != nullptr) {
        d.cRedShift = shiftOf(visual->red_mask);
        d.cGreenShift = shiftOf(visual->green_mask);
        d.cBlueShift = shiftOf(visual->blue_mask);
        XFree(visual);
    }
    d.cAccumRedBits = static_cast<BYTE>(get(GLX_ACCUM_RED_SIZE));
    d.cAccumGreenBits = static_cast<BYTE>(get(GLX_ACCUM_GREEN_SIZE));
    d.cAccumBlueBits = static_cast<BYTE>(get(GLX_ACCUM_BLUE_SIZE));
    d.cAccumAlphaBits = static_cast<BYTE>(get(GLX_ACCUM_ALPHA_SIZE));
    d.cAccumBits = static_cast<BYTE>(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits +
                                     d.cAccumAlphaBits);
    d.cDepthBits = static_cast<BYTE>(get(GLX_DEPTH_SIZE));
    d.cStencilBits = static_cast<BYTE>(get(GLX_STENCIL_SIZE));
    d.cAuxBuffers = static_cast<BYTE>(get(GLX_AUX_BUFFERS));
    const int level = get(GLX_LEVEL);
    d.iLayerType =
        level == 0 ? PFD_MAIN_PLANE : (level > 0 ? PFD_OVERLAY_PLANE : PFD_UNDERLAY_PLANE);
    return d;
}

// The device's descriptions, checked against the server's attributes, and the index that the
// best score among those attributes' descriptions picks (the first of equal scores).
int checkDescriptionsAndBest(Display* display, HDC deviceContext) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    EXPECT_GT(count, 0);
    EXPECT_EQ(DescribePixelFormat(deviceContext, 1, 0, nullptr), count);
    int best = 0;
    int bestScore = 0;
    for (int index = 1; index <= count; ++index) {
        PIXELFORMATDESCRIPTOR described{};
        EXPECT_EQ(DescribePixelFormat(deviceContext, index, sizeof(described), &described), count);
        const PIXELFORMATDESCRIPTOR expected = expectedDescription(display, configs[index - 1]);
        EXPECT_EQ(std::memcmp(&described, &expected, sizeof(expected)), 0) << "format " << index;
        if (pixelFormatQualifies(expected) && pixelFormatScore(expected) > bestScore) {
            bestScore = pixelFormatScore(expected);
            best = index;
        }
    }
    XFree(configs);
    return best;
}

std::function<PlatformDeviceContext*()> opener(Display* display) {
    return [name = std::string(DisplayString(display))] { return x11OpenDeviceContext(name); };
}

class GlxPreloadTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testWindow.open(64, 48));
        display = testWindow.display();
    }

    std::unique_ptr<X11TargetWindow> targetWindow() const {
        return std::make_unique<X11TargetWindow>(DisplayString(display), testWindow.window());
    }

    X11TestWindow testWindow;
    Display* display = nullptr;
};

TEST_F(GlxPreloadTest, DescriptionsAreTheConfigsAttributesAndTheBestIsChosen) {
    const auto window = targetWindow();
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    const int best = checkDescriptionsAndBest(display, deviceContext);
    ASSERT_GT(best, 0);
    EXPECT_EQ(bestPixelFormat(deviceContext), best);
    selectPixelFormat(deviceContext);
    EXPECT_EQ(deviceContext->formatIndex, best);
}

TEST_F(GlxPreloadTest, PreloadedDeviceContextDescribesAndChoosesAlike) {
    int plainBest = 0;
    {
        const auto window = targetWindow();
        plainBest = bestPixelFormat(GetDC(window.get()));
    }
    const GlPreload preload(DisplayString(display), opener(display));
    const auto window = targetWindow();
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    EXPECT_EQ(deviceContext->width, 64);
    EXPECT_EQ(deviceContext->height, 48);
    EXPECT_EQ(checkDescriptionsAndBest(display, deviceContext), plainBest);
    EXPECT_EQ(bestPixelFormat(deviceContext), plainBest);
    selectPixelFormat(deviceContext);
    EXPECT_EQ(deviceContext->formatIndex, plainBest);
    // The preload's connection went to this device context: a second window opens its own.
    const auto second = targetWindow();
    HDC secondContext = GetDC(second.get());
    ASSERT_NE(secondContext, nullptr);
    EXPECT_NE(secondContext, deviceContext);
}

TEST_F(GlxPreloadTest, PreloadThatNobodyTakesEndsCleanly) {
    for (int round = 0; round < 3; ++round) {
        const GlPreload preload(DisplayString(display), opener(display));
    }
    const auto window = targetWindow();
    EXPECT_NE(GetDC(window.get()), nullptr);
}

} // namespace
