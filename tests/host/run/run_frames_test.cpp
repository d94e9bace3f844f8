// SPDX-License-Identifier: MIT
// What a run's swaps leave behind, on the real X server of the tests: the frame count, the copy
// of the last frame that --screenshot writes, and the end of the run that --frames asks for.
#include <gtest/gtest.h>

#include "host/run/run_frames.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/wgl/wgl.h"
#include "platform/x11/x11_target_window.h"
#include "render/pixel_format.h"
#include "render/render_context.h"
#include "support/x11_test_window.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <memory>
#include <unistd.h>

namespace {

// Draws plain colours into a real X window and checks what wglSwapLayerBuffers records in the
// global runFrames. A test takes a device context, selects its pixel format, sets the run options
// through keepFrames and starts a render context before it clears and swaps. runFrames and the run
// options outlast a test, so the fixture resets the first on both sides of it and the options
// afterwards. The unequal sides make a swapped width and height show.
constexpr int kWindowWidth = 96;
constexpr int kWindowHeight = 64;

class RunFramesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testWindow.open(kWindowWidth, kWindowHeight));
        Display* display = testWindow.display();
        window = std::make_unique<X11TargetWindow>(DisplayString(display), testWindow.window());
        runFramesReset();
    }

    // Also runs when the assertion in SetUp failed; window is then still null and its reset does
    // nothing.
    void TearDown() override {
        window.reset();
        runFramesReset();
        setRunOptions(RunOptions{});
    }

    // Options that keep the last frame, as --screenshot does, with frameLimit frames at most.
    static void keepFrames(unsigned long frameLimit) {
        RunOptions options;
        options.screenshotPath = "unused.png";
        options.frameLimit = frameLimit;
        setRunOptions(options);
    }

    X11TestWindow testWindow;
    std::unique_ptr<X11TargetWindow> window;
};

TEST_F(RunFramesTest, ContextDrawsIntoTheWindowAndTheSwapKeepsTheFrame) {
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    selectPixelFormat(deviceContext);
    // A limit of 0 must not stop the run from counting and keeping the frame below.
    keepFrames(0);
    HGLRC context = startRenderContext(window.get(), deviceContext);
    ASSERT_NE(context, nullptr);
    // Starting at -1 makes a query that writes nothing fail the checks.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kWindowWidth);
    EXPECT_EQ(viewport[3], kWindowHeight);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE));
    EXPECT_EQ(runFrames.framesShown, 1u);
    ASSERT_EQ(runFrames.frameWidth, kWindowWidth);
    ASSERT_EQ(runFrames.frameHeight, kWindowHeight);
    ASSERT_EQ(runFrames.lastFrame.size(), std::size_t{kWindowWidth * kWindowHeight * 4});
    for (std::size_t pixel = 0; pixel < runFrames.lastFrame.size(); pixel += 4) {
        ASSERT_EQ(runFrames.lastFrame[pixel], 255) << pixel;
        ASSERT_EQ(runFrames.lastFrame[pixel + 1], 0) << pixel;
        ASSERT_EQ(runFrames.lastFrame[pixel + 2], 0) << pixel;
    }
    endRenderContext(window.get(), deviceContext, context);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(RunFramesTest, FrameLimitEndsTheRunOnceAndLaterFramesAreNotKept) {
    // Opened before drawing, so the byte that ends the run has a pipe to go into.
    ASSERT_TRUE(scrnsaveOpenWakePipe());
    HDC deviceContext = GetDC(window.get());
    ASSERT_NE(deviceContext, nullptr);
    selectPixelFormat(deviceContext);
    keepFrames(2);
    HGLRC context = startRenderContext(window.get(), deviceContext);
    ASSERT_NE(context, nullptr);
    // Black, green, black with a limit of 2: the kept green byte is 255 for the second frame
    // alone, and would be 0 if the first had stayed or the third had replaced it.
    const GLfloat greens[] = {0.0f, 1.0f, 0.0f};
    for (GLfloat green : greens) {
        glClearColor(0.0f, green, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE);
    }
    endRenderContext(window.get(), deviceContext, context);
    EXPECT_EQ(runFrames.framesShown, 2u);
    ASSERT_FALSE(runFrames.lastFrame.empty());
    EXPECT_EQ(runFrames.lastFrame[1], 255); // the second frame, not the third
    char bytes[4] = {};
    // There is room for four bytes, so a second wake-up from the third swap would make read return
    // 2 instead of 1.
    EXPECT_EQ(read(scrnsaveWakePipe.readFd, bytes, sizeof(bytes)), 1);
    EXPECT_EQ(bytes[0], 'F');
    scrnsaveCloseWakePipe();
}

} // namespace
