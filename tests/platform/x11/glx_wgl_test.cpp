// SPDX-License-Identifier: MIT
// WGL over GLX on the real X server of the tests: the server's framebuffer configurations as
// pixel formats, the choice among them, a context that draws into a test window, the swap.
#include <gtest/gtest.h>

#include "platform/wgl/device_context.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_target_window.h"
#include "render/pixel_format.h"
#include "render/render_context.h"
#include "support/x11_test_window.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace {

// The sides differ, so a child window with width and height exchanged fails the size checks
// further down.
constexpr int kWindowWidth = 96;
constexpr int kWindowHeight = 64;

// The status of the query is dropped: if it fails, value stays 0 and the attribute reads as absent
// or zero.
int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

// The one child window of window, or 0.
Window onlyChild(Display* display, Window window) {
    // XQueryTree fills every output, so root and parent must be passed although only the list and
    // its length are used.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // No child and several children both give 0, so a non-zero result also proves that there is
    // exactly one.
    const Window child = count == 1 ? children[0] : 0;
    // A childless window leaves the list null, and only a list that Xlib allocated goes to XFree;
    // child is already a copy by then.
    if (children != nullptr)
        XFree(children);
    return child;
}

// A plain mapped window of the test's own on $DISPLAY, and the WGL window that names it.
class GlxWglTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here returns from SetUp and GoogleTest then skips the test body, so
        // no test runs with a null display.
        ASSERT_TRUE(testWindow.open(kWindowWidth, kWindowHeight));
        display = testWindow.display();
        xWindow = testWindow.window();
        window = std::make_unique<X11TargetWindow>(DisplayString(display), xWindow);
    }

    // The WGL window goes first, while testWindow and its display connection still exist; reset()
    // does nothing if SetUp stopped before creating it.
    void TearDown() override { window.reset(); }

    X11TestWindow testWindow;
    Display* display = nullptr;
    Window xWindow = 0;
    std::unique_ptr<X11TargetWindow> window;
};

TEST_F(GlxWglTest, FormatsAreTheServersConfigsInOrder) {
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    // Asking again for the same window yields the same device context, not a second one.
    EXPECT_EQ(GetDC(window.get()), deviceContext);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    ASSERT_GT(count, 0);
    PIXELFORMATDESCRIPTOR description{};
    // Formats are numbered from 1, so 0 and count + 1 are the nearest indices outside the range;
    // both must return 0.
    EXPECT_EQ(DescribePixelFormat(deviceContext, 0, sizeof(description), &description), 0);
    EXPECT_EQ(DescribePixelFormat(deviceContext, count + 1, sizeof(description), &description), 0);
    int qualifying = 0;
    int otherDepthWindowConfigs = 0;
    for (int index = 1; index <= count; ++index) {
        // Success returns the number of formats, not the index. The assertion stops the test
        // because the checks below would otherwise read the description left by the previous
        // round.
        ASSERT_EQ(DescribePixelFormat(deviceContext, index, sizeof(description), &description),
                  count);
        // Format 1 is configs[0], format 2 is configs[1], and so on: this offset ties both lists
        // to the same order.
        GLXFBConfig config = configs[index - 1];
        // The window bit alone is not enough: a visual ID of 0 means that the config has no X
        // visual to create a window with.
        const bool windowCapable =
            (attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
            attribute(display, config, GLX_VISUAL_ID) != 0;
        // A visual of another depth than the screen's (a see-through ARGB one) draws to no
        // window of the desktop.
        bool screenDepth = false;
        // A config without a visual yields null here and leaves screenDepth false.
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, config)) {
            screenDepth = visual->depth == DefaultDepth(display, DefaultScreen(display));
            XFree(visual);
        }
        // On a screen of depth 24, a window config whose visual has depth 32 gives windowCapable
        // true and screenDepth false: it must lack PFD_DRAW_TO_WINDOW and adds one to
        // otherDepthWindowConfigs.
        const bool windowKind = windowCapable && screenDepth;
        otherDepthWindowConfigs += windowCapable && !screenDepth ? 1 : 0;
        // The structure takes 40 bytes: two 2-byte fields, the 4-byte flags, twenty single bytes
        // and three 4-byte masks.
        EXPECT_EQ(description.nSize, 40);
        EXPECT_EQ((description.dwFlags & PFD_DRAW_TO_WINDOW) != 0, windowKind) << index;
        EXPECT_EQ((description.dwFlags & PFD_DOUBLEBUFFER) != 0,
                  attribute(display, config, GLX_DOUBLEBUFFER) != 0)
            << index;
        EXPECT_EQ((description.dwFlags & PFD_GENERIC_FORMAT) != 0,
                  attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
            << index;
        EXPECT_EQ(description.dwFlags & PFD_GENERIC_ACCELERATED, 0u);
        // Colour bits leave alpha out: a config with 8 bits in each of its four channels must
        // report 24 here and 8 in cAlphaBits.
        if (description.iPixelType == PFD_TYPE_RGBA) {
            EXPECT_EQ(description.cColorBits, attribute(display, config, GLX_RED_SIZE) +
                                                  attribute(display, config, GLX_GREEN_SIZE) +
                                                  attribute(display, config, GLX_BLUE_SIZE))
                << index;
        }
        EXPECT_EQ(description.cAlphaBits, attribute(display, config, GLX_ALPHA_SIZE)) << index;
        EXPECT_EQ(description.cDepthBits, attribute(display, config, GLX_DEPTH_SIZE)) << index;
        EXPECT_EQ(description.cStencilBits, attribute(display, config, GLX_STENCIL_SIZE)) << index;
        qualifying += pixelFormatQualifies(description) ? 1 : 0;
    }
    XFree(configs);
    EXPECT_GT(qualifying, 0);
    // Xvfb offers depth-32 ARGB configs among its window configs; without them the rule above
    // is not tried.
    EXPECT_GT(otherDepthWindowConfigs, 0);
    RecordProperty("formats", count);
    RecordProperty("qualifying", qualifying);
}

TEST_F(GlxWglTest, ChosenFormatIsAPlainTrueColorVisualOfTheScreensDepth) {
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    // The index is taken before anything is selected, then compared with what selectPixelFormat
    // stores, so both must reach the same choice.
    const int best = bestPixelFormat(deviceContext);
    ASSERT_GT(best, 0);
    selectPixelFormat(deviceContext);
    ASSERT_EQ(deviceContext->formatIndex, best);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    // This bound must hold before configs[best - 1] is read.
    ASSERT_GE(count, best);
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[best - 1]);
    XFree(configs);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->c_class, TrueColor);
    EXPECT_EQ(visual->depth, DefaultDepth(display, DefaultScreen(display)));
    // The ID is copied out because the visual is freed before the child window is compared with
    // it.
    const VisualID chosenVisual = visual->visualid;
    XFree(visual);
    // The drawable is a child with that visual, covering the test window.
    XWindowAttributes child{};
    ASSERT_NE(XGetWindowAttributes(display, onlyChild(display, xWindow), &child), 0);
    EXPECT_EQ(XVisualIDFromVisual(child.visual), chosenVisual);
    EXPECT_EQ(child.width, kWindowWidth);
    EXPECT_EQ(child.height, kWindowHeight);
    // IsViewable requires the child and all its ancestors to be mapped, so a child that was
    // created but not mapped fails.
    EXPECT_EQ(child.map_state, IsViewable);
    RecordProperty("chosen_index", best);
    RecordProperty("chosen_visual", static_cast<int>(chosenVisual));
}

TEST_F(GlxWglTest, WindowDestroyedUnderTheRunLetsTheContextGo) {
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    selectPixelFormat(deviceContext);
    HGLRC context = startRenderContext(window.get(), deviceContext);
    ASSERT_NE(context, nullptr);
    // A swap that works while the window exists ties the later refusals to its destruction.
    EXPECT_TRUE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    XDestroyWindow(display, xWindow);
    // The round trip makes the server carry out the destruction before the next drawing call;
    // without it the request could still wait in Xlib's buffer.
    XSync(display, False);
    xWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The order of these checks matters: the first swap after the destruction still returns true
    // but leaves no context current, and only the next one returns false.
    EXPECT_TRUE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    // The context cannot be made current again on this device context, and endRenderContext below
    // has to cope with one that is no longer current.
    EXPECT_FALSE(wglMakeCurrent(deviceContext, context));
    endRenderContext(window.get(), deviceContext, context);
}

TEST_F(GlxWglTest, CallsWithoutAWindowOrAFormatAreRefused) {
    EXPECT_FALSE(wglSwapLayerBuffers(nullptr, WGL_SWAP_MAIN_PLANE));
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(wglCreateContext(nullptr), nullptr);
    EXPECT_FALSE(wglDeleteContext(nullptr));
    EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr), 0);
    EXPECT_EQ(ChoosePixelFormat(nullptr, nullptr), 0);
    EXPECT_FALSE(SetPixelFormat(nullptr, 1, nullptr));
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    EXPECT_EQ(wglCreateContext(deviceContext), nullptr); // no pixel format yet
    EXPECT_FALSE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    // Index 0 is refused even on a valid device context, as numbering starts at 1.
    EXPECT_FALSE(SetPixelFormat(deviceContext, 0, nullptr));
}

TEST_F(GlxWglTest, WindowThatDoesNotExistHasNoDeviceContext) {
    // The ID comes from a real window, so it is well formed but names nothing once the server has
    // processed the destruction.
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    X11TargetWindow missing(DisplayString(display), gone);
    EXPECT_EQ(GetDC(&missing), nullptr);
    RECT rectangle{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(&missing, &rectangle));
}

TEST_F(GlxWglTest, ChooseFindsAWindowFormatClosestToTheDescription) {
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    // Zeroed fields count as part of the request: a pixel type of 0 is PFD_TYPE_RGBA and a layer
    // type of 0 is PFD_MAIN_PLANE.
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 16;
    const int index = ChoosePixelFormat(deviceContext, &wanted);
    ASSERT_GT(index, 0);
    PIXELFORMATDESCRIPTOR found{};
    DescribePixelFormat(deviceContext, index, sizeof(found), &found);
    EXPECT_TRUE(pixelFormatQualifies(found));
    // The sizes are lower bounds: a format with 24 depth bits meets the request for 16.
    EXPECT_GE(found.cColorBits, 24);
    EXPECT_GE(found.cDepthBits, 16);
}

} // namespace
