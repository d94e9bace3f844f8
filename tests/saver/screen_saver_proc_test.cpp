// A run driven through ScreenSaverProc in a window of the test's own: WM_CREATE starts the
// RenderThread, WM_DESTROY stops it, whether it is drawing or still starting, and a process can
// hold one run after another.
#include <gtest/gtest.h>

#include "explode/piece_list.h"
#include "host/run/run_frames.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/wgl/glx_window.h"
#include "render/frame_driver.h"
#include "saver/screen_saver.h"
#include "support/temp_config_home.h"
#include "support/x11_test_window.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWindowWidth = 160;
constexpr int kWindowHeight = 120;
constexpr auto kStartLimit = std::chrono::seconds(20);

class ScreenSaverProcTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testWindow.open(kWindowWidth, kWindowHeight));
        display = testWindow.display();
        xWindow = testWindow.window();
        runFramesReset();
    }

    std::unique_ptr<GlxTargetWindow> openWindow() {
        return std::make_unique<GlxTargetWindow>(DisplayString(display), xWindow);
    }

    static bool waitForDrawing() {
        const auto limit = std::chrono::steady_clock::now() + kStartLimit;
        while (renderState.load() != RenderState::drawing) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One whole run; true when it drew frames and ended cleanly.
    void runOnce() {
        auto window = openWindow();
        const std::uint32_t framesBefore = frameCounter;
        EXPECT_EQ(ScreenSaverProc(window.get(), WM_CREATE, 0, 0), 0);
        EXPECT_TRUE(renderRunning.load());
        ASSERT_TRUE(waitForDrawing()) << "the RenderThread never began to draw";
        EXPECT_EQ(ScreenSaverProc(window.get(), WM_DESTROY, 0, 0), 0);
        EXPECT_EQ(renderState.load(), RenderState::ended);
        EXPECT_FALSE(renderRunning.load());
        EXPECT_GT(frameCounter, framesBefore);
        EXPECT_EQ(pieceList.size(), 0u);
    }

    TempConfigHome configHome;
    X11TestWindow testWindow;
    Display* display = nullptr;
    Window xWindow = 0;
};

TEST_F(ScreenSaverProcTest, RunDrawsFramesUntilDestroy) {
    runOnce();
}

TEST_F(ScreenSaverProcTest, TwoRunsOneAfterTheOther) {
    runOnce();
    runOnce();
}

TEST_F(ScreenSaverProcTest, DestroyDuringStartUpDrawsNoFrameAndWaitsForTheThread) {
    auto window = openWindow();
    const std::uint32_t framesBefore = frameCounter;
    ScreenSaverProc(window.get(), WM_CREATE, 0, 0);
    ASSERT_EQ(renderState.load(), RenderState::starting);
    ScreenSaverProc(window.get(), WM_DESTROY, 0, 0);
    EXPECT_EQ(renderState.load(), RenderState::ended);
    EXPECT_EQ(frameCounter, framesBefore);
    EXPECT_EQ(runFrames.framesShown, 0u);
    EXPECT_EQ(pieceList.size(), 0u);
}

TEST_F(ScreenSaverProcTest, DestroyMidFrameWaitsForTheFrameToFinish) {
    auto window = openWindow();
    ScreenSaverProc(window.get(), WM_CREATE, 0, 0);
    ASSERT_TRUE(waitForDrawing());
    // With the server grabbed by the test, the RenderThread stops at its frame's next round trip
    // to the server (the swap), in the middle of the frame.
    XGrabServer(display);
    XSync(display, False);
    std::atomic<bool> returned{false};
    std::thread destroyer([&] {
        ScreenSaverProc(window.get(), WM_DESTROY, 0, 0);
        returned.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(renderState.load(), RenderState::stopping);
    XUngrabServer(display);
    XSync(display, False);
    destroyer.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(renderState.load(), RenderState::ended);
    EXPECT_EQ(pieceList.size(), 0u);
}

TEST_F(ScreenSaverProcTest, RunInAWindowThatIsGoneDrawsNothingAndEnds) {
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    GlxTargetWindow window(DisplayString(display), gone);
    ScreenSaverProc(&window, WM_CREATE, 0, 0);
    ASSERT_TRUE(waitForDrawing());
    ScreenSaverProc(&window, WM_DESTROY, 0, 0);
    EXPECT_EQ(renderState.load(), RenderState::ended);
    EXPECT_EQ(runFrames.framesShown, 0u);
    EXPECT_EQ(window.deviceContext, nullptr);
}

TEST_F(ScreenSaverProcTest, OtherMessagesGoToTheLibraryAndStartNothing) {
    auto window = openWindow();
    const RenderState before = renderState.load();
    for (UINT message : {WM_SETTEXT, WM_COMMAND, WM_HSCROLL})
        EXPECT_EQ(ScreenSaverProc(window.get(), message, 1, 2), 0);
    EXPECT_EQ(renderState.load(), before);
    EXPECT_FALSE(renderRunning.load());
}

TEST(RegisterDialogClasses, ReturnsTrueWhateverTheInstance) {
    EXPECT_EQ(RegisterDialogClasses(nullptr), TRUE);
    EXPECT_EQ(RegisterDialogClasses(reinterpret_cast<HINSTANCE>(0x1234)), TRUE);
}

} // namespace
