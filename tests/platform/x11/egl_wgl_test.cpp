// SPDX-License-Identifier: MIT
// WGL over EGL on the real X server of the tests: the display's EGL configs as pixel formats,
// in EGL's order, only those of the screen's depth drawing to a window; the choice among them has
// the colour, depth, stencil and double-buffer bits of the choice among GLX's and a plain
// TrueColor visual of the screen's depth; the context runs OpenGL 1.1's display lists and
// immediate mode.
#include <gtest/gtest.h>

#include "platform/wgl/gl_context_kind.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_target_window.h"
#include "render/pixel_format.h"
#include "render/render_context.h"
#include "support/x11_test_window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace {

// The choice test expects this width of the drawable's window, and the drawing test reads the
// pixel at half of each size, (40, 30).
constexpr int kWindowWidth = 80;
constexpr int kWindowHeight = 60;

// Runs each test on a fresh X window with the EGL back end selected. A test wraps that window in a
// target window, takes its device context, and goes on to describe formats, select one or draw.
// The back end is chosen by a call outside the fixture's own state, so TearDown sets it back to
// GLX for whatever runs next in the process.
class EglWglTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testWindow.open(kWindowWidth, kWindowHeight));
        display = testWindow.display();
        glSetContextKind(GlContextKind::egl);
    }

    void TearDown() override { glSetContextKind(GlContextKind::glx); }

    std::unique_ptr<X11TargetWindow> targetWindow() const {
        // Takes the display's name, not the Display pointer; each call makes a new wrapper around
        // the same X window.
        return std::make_unique<X11TargetWindow>(DisplayString(display), testWindow.window());
    }

    // The chosen format's description through the given back end.
    PIXELFORMATDESCRIPTOR chosenThrough(GlContextKind kind) const {
        // Selected before the window is wrapped and its device context taken, so the whole path to
        // the description runs under one back end.
        glSetContextKind(kind);
        const auto window = targetWindow();
        PIXELFORMATDESCRIPTOR description{};
        HDC deviceContext = GetDC(window.get());
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and this
        // method returns a description.
        EXPECT_NE(deviceContext, nullptr);
        const int best = bestPixelFormat(deviceContext);
        EXPECT_GT(best, 0);
        DescribePixelFormat(deviceContext, best, sizeof(description), &description);
        // Back to the fixture's EGL, so a caller that asked for GLX can go on without resetting
        // it.
        glSetContextKind(GlContextKind::egl);
        return description;
    }

    X11TestWindow testWindow;
    Display* display = nullptr;
};

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    // Stays 0 when the query fails, so a failed query reads as an attribute of no bits.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

TEST_F(EglWglTest, FormatsAreTheDisplaysEglConfigsInOrder) {
    const auto window = targetWindow();
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr);
    ASSERT_TRUE(eglInitialize(egl, nullptr, nullptr));
    EGLint count = 0;
    // With no array, EGL only reports how many configs there are; the second call fills a vector
    // of that size.
    ASSERT_TRUE(eglGetConfigs(egl, nullptr, 0, &count));
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    ASSERT_TRUE(eglGetConfigs(egl, configs.data(), count, &count));
    ASSERT_GT(count, 0);
    // Without a description to fill, the call still returns the number of formats, which must
    // equal the number of configs.
    EXPECT_EQ(DescribePixelFormat(deviceContext, 1, 0, nullptr), count);
    for (int index = 1; index <= count; ++index) {
        // Pixel formats count from 1 and the configs from 0: format 1 is configs[0]. Comparing
        // them pairwise is what checks the order.
        EGLConfig config = configs[static_cast<std::size_t>(index - 1)];
        PIXELFORMATDESCRIPTOR description{};
        ASSERT_EQ(DescribePixelFormat(deviceContext, index, sizeof(description), &description),
                  count);
        const bool windowSurface = (attribute(egl, config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) != 0;
        bool screenDepth = false;
        XVisualInfo wanted{};
        // EGL gives the config's X visual as an id, and the depth has to be looked up from it.
        wanted.visualid = static_cast<VisualID>(attribute(egl, config, EGL_NATIVE_VISUAL_ID));
        int matches = 0;
        // With no matching visual the result is null and screenDepth stays false, so such a config
        // must not be offered for windows.
        if (XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &matches)) {
            screenDepth = visual->depth == DefaultDepth(display, DefaultScreen(display));
            XFree(visual);
        }
        const bool desktopGl = (attribute(egl, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
        // Both conditions are needed: a config that EGL can use for windows, but whose visual has
        // another depth than the screen, must not carry the flag.
        EXPECT_EQ((description.dwFlags & PFD_DRAW_TO_WINDOW) != 0, windowSurface && screenDepth)
            << index;
        EXPECT_EQ((description.dwFlags & PFD_SUPPORT_OPENGL) != 0, desktopGl) << index;
        EXPECT_EQ(description.cRedBits, attribute(egl, config, EGL_RED_SIZE)) << index;
        EXPECT_EQ(description.cAlphaBits, attribute(egl, config, EGL_ALPHA_SIZE)) << index;
        EXPECT_EQ(description.cDepthBits, attribute(egl, config, EGL_DEPTH_SIZE)) << index;
        EXPECT_EQ(description.cStencilBits, attribute(egl, config, EGL_STENCIL_SIZE)) << index;
    }
    eglTerminate(egl);
}

TEST_F(EglWglTest, ChoiceHasTheBitsOfGlxsChoiceOnAPlainVisualOfTheScreensDepth) {
    const PIXELFORMATDESCRIPTOR glx = chosenThrough(GlContextKind::glx);
    const PIXELFORMATDESCRIPTOR egl = chosenThrough(GlContextKind::egl);
    EXPECT_EQ(egl.cColorBits, glx.cColorBits);
    EXPECT_EQ(egl.cRedBits, glx.cRedBits);
    EXPECT_EQ(egl.cGreenBits, glx.cGreenBits);
    EXPECT_EQ(egl.cBlueBits, glx.cBlueBits);
    EXPECT_EQ(egl.cAlphaBits, glx.cAlphaBits);
    EXPECT_EQ(egl.cDepthBits, glx.cDepthBits);
    EXPECT_EQ(egl.cStencilBits, glx.cStencilBits);
    // Only this one flag is compared, as the two back ends may differ in others. Since the two are
    // equal here, the next check proves double buffering for both.
    EXPECT_EQ(egl.dwFlags & PFD_DOUBLEBUFFER, glx.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_NE(egl.dwFlags & PFD_DOUBLEBUFFER, 0u);

    const auto window = targetWindow();
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    // The child window examined below must exist by now, so the format is selected before the
    // window tree is read.
    selectPixelFormat(deviceContext);
    // The drawable is the test window's one child, with the chosen config's visual.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(display, testWindow.window(), &root, &parent, &children, &count), 0);
    // Exactly one, so a drawable left behind by the two choices above would fail here as well.
    ASSERT_EQ(count, 1u);
    XWindowAttributes child{};
    // Read before the list is freed, since the child's id is taken from it.
    ASSERT_NE(XGetWindowAttributes(display, children[0], &child), 0);
    XFree(children);
    EXPECT_EQ(child.depth, DefaultDepth(display, DefaultScreen(display)));
    EXPECT_EQ(child.visual->c_class, TrueColor);
    EXPECT_EQ(child.width, kWindowWidth);
    // IsViewable means that the child and all its ancestors are mapped, which is more than the
    // child being mapped itself.
    EXPECT_EQ(child.map_state, IsViewable);
}

TEST_F(EglWglTest, TheContextRunsDisplayListsAndImmediateMode) {
    const auto window = targetWindow();
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    selectPixelFormat(deviceContext);
    HGLRC context = startRenderContext(window.get(), deviceContext);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(wglGetCurrentContext(), context);
    const GLuint list = glGenLists(1);
    // GL_COMPILE records the commands without running them, so nothing is drawn before glCallList.
    glNewList(list, GL_COMPILE);
    glColor3ub(255, 0, 0);
    glBegin(GL_QUADS);
    // With the matrices at identity, the corners from -1 to 1 cover the whole viewport, so the
    // centre pixel must lie inside the quad.
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glEndList();
    // Blue lies under the red quad: if the list drew nothing, the pixel would read red 0 and blue
    // 255 and fail both checks.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLubyte pixel[4] = {};
    // Read before the swap, because the back buffer's contents are undefined after it.
    glReadPixels(kWindowWidth / 2, kWindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    endRenderContext(window.get(), deviceContext, context);
    // Ending the render context must also release it from this thread, not leave it current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

} // namespace
