// SPDX-License-Identifier: MIT
// A run driven through ScreenSaverProc in a window of the test's own: WM_CREATE starts the
// RenderThread, WM_DESTROY stops it, whether it is drawing or still starting, and a process can
// hold one run after another. When WM_DESTROY returns the RenderThread has ended and the X
// server no longer holds its OpenGL context.
#include <gtest/gtest.h>

#include "explode/piece_list.h"
#include "host/run/run_frames.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/x11/x11_target_window.h"
#include "render/frame_driver.h"
#include "saver/screen_saver.h"
#include "support/process_threads.h"
#include "support/temp_config_home.h"
#include "support/x11_client_resources.h"
#include "support/x11_test_window.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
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

    std::unique_ptr<X11TargetWindow> openWindow() {
        return std::make_unique<X11TargetWindow>(DisplayString(display), xWindow);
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

    // WM_CREATE, and the RenderThread it started: the first thread of the process that was not
    // there before (the threads that Mesa starts for the context come after it).
    static pid_t create(HWND window) {
        // A sanitizer may start a thread of its own at the process's first thread creation; it
        // is started here, so that the threads WM_CREATE starts are the program's.
        std::thread([] {}).join();
        const std::set<pid_t> before = threadIds(getpid());
        EXPECT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 0);
        const std::optional<TaskStat> renderThread = firstStartedWorker(getpid(), before);
        EXPECT_TRUE(renderThread) << "WM_CREATE started no thread";
        return renderThread ? renderThread->tid : 0;
    }

    // Gone from the process, or with nothing left but the kernel's reaping.
    static bool threadEnded(pid_t tid) {
        const std::optional<TaskStat> task = readTaskStat(getpid(), tid);
        return !task || task->exiting;
    }

    // The OpenGL contexts that the X server holds for the RenderThread's connection: the client
    // that made the drawable covering the test's window. nullopt when there is no such drawable.
    std::optional<unsigned long> serverContexts() const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, xWindow, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        const Window drawable = count > 0 ? children[0] : 0;
        if (children != nullptr)
            XFree(children);
        if (drawable == 0)
            return std::nullopt;
        return x11ClientResourceCount(display, drawable, "GLXContext");
    }

    // One whole run; true when it drew frames and ended cleanly.
    void runOnce() {
        auto window = openWindow();
        const std::uint32_t framesBefore = frameCounter;
        const pid_t renderThread = create(window.get());
        EXPECT_TRUE(renderRunning.load());
        ASSERT_TRUE(waitForDrawing()) << "the RenderThread never began to draw";
        EXPECT_EQ(serverContexts(), 1u);
        EXPECT_EQ(ScreenSaverProc(window.get(), WM_DESTROY, 0, 0), 0);
        EXPECT_TRUE(threadEnded(renderThread)) << "the RenderThread outlived WM_DESTROY";
        EXPECT_EQ(serverContexts(), 0u) << "the context outlived WM_DESTROY";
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
    const pid_t renderThread = create(window.get());
    // With the server grabbed by the test, the start-up stops at its next round trip to the
    // server, so that WM_DESTROY comes while it is starting however long the write-back takes.
    XGrabServer(display);
    XSync(display, False);
    ASSERT_EQ(renderState.load(), RenderState::starting);
    std::thread destroyer([&] { ScreenSaverProc(window.get(), WM_DESTROY, 0, 0); });
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (renderState.load() == RenderState::starting && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    XUngrabServer(display);
    XSync(display, False);
    destroyer.join();
    EXPECT_TRUE(threadEnded(renderThread)) << "the RenderThread outlived WM_DESTROY";
    EXPECT_EQ(serverContexts(), 0u) << "the context outlived WM_DESTROY";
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
    // WM_DESTROY first writes the settings back, which may take a while on a loaded machine;
    // once it has asked the thread to stop, it must go on waiting for the frame.
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (renderState.load() != RenderState::stopping && !returned.load() &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    X11TargetWindow window(DisplayString(display), gone);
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
