// SPDX-License-Identifier: MIT
// The built saver full screen on an X display of several monitors: on Xorg's dummy driver two
// RandR monitors side by side on one screen, each covered by a window of its own run exactly
// over it that shows that monitor's part of the desktop, input or SIGTERM ending both, the first
// monitor's screenshot, and --span keeping one window over the screen; on an Xvfb of two X
// screens, both covered. One monitor stays one process.
#include <gtest/gtest.h>

#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "e2e/x11_watch.h"
#include "host/desktop/picture_file.h"
#include "support/process_children.h"
#include "support/root_picture.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xorg_dummy_server.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kLeftWidth = 256;
constexpr int kLeftHeight = 192;
// Of another size than the first, so that the screenshot tells whose it is.
constexpr int kRightWidth = 320;
constexpr int kRightHeight = 240;
const X11Rectangle kLeft{0, 0, kLeftWidth, kLeftHeight};
const X11Rectangle kRight{kLeftWidth, 0, kRightWidth, kRightHeight};
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(30);
constexpr milliseconds kPollStep{20};

// The right monitor's desktop: the quadrant picture turned half a turn, so that every quarter
// has another hue than the left one's.
Rgb turnedQuadrant(int x, int y, int width, int height) {
    return quadrantPicture(width - 1 - x, height - 1 - y, width, height);
}

// The desktop of the two monitors side by side: each its own quadrant picture.
Rgb twoMonitorDesktop(int x, int y) {
    if (x < kLeftWidth)
        return quadrantPicture(x, y, kLeftWidth, kLeftHeight);
    return turnedQuadrant(x - kLeftWidth, y, kRightWidth, kRightHeight);
}

void pressKey(Display* display) {
    const KeyCode key = XKeysymToKeycode(display, XK_space);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

// Waits until what screen shows over area holds.
bool waitForArea(Display* display, int screen, const X11Rectangle& area,
                 const std::function<bool(const RgbPicture&)>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const RgbPicture shown = readScreenArea(display, screen, area);
        if (!shown.empty() && holds(shown))
            return true;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

// The still wall's first frame is up over area (the window is black until it comes, and the
// wall then fills its middle), and the wall there tiles desktop.
void expectWallOver(Display* display, int screen, const X11Rectangle& area,
                    const RgbPicture& desktop) {
    ASSERT_TRUE(waitForArea(display, screen, area,
                            [](const RgbPicture& shown) {
                                return hueAt(shown, 0.5, 0.5) != Hue::black &&
                                       hueAt(shown, 0.05, 0.05) == Hue::black;
                            }))
        << "no frame over the area at " << area.x << "," << area.y;
    expectWallTilesDesktop(readScreenArea(display, screen, area), desktop);
}

void expectCleanEnd(SaverProcess& saver) {
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                   << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
}

class X11Monitors : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server.started())
            GTEST_SKIP() << server.skipReason();
        ASSERT_TRUE(setRootPicture(server.display(), twoMonitorDesktop));
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        leftDesktop = readScreenArea(display, 0, kLeft);
        rightDesktop = readScreenArea(display, 0, kRight);
        config.writeStore(kStillWallStore);
    }

    void TearDown() override {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    // With a runtime folder for the lock, and perhaps the one monitor to cover.
    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments,
                                        const std::string& runtime = std::string(),
                                        const std::string& monitor = std::string()) {
        std::map<std::string, std::optional<std::string>> environment{
            {"DISPLAY", server.display()},
            {"XDG_CONFIG_HOME", config.path()},
            {"XSCREENSAVER_WINDOW", std::nullopt},
            {"QUORVANE_PLATFORM", std::nullopt},
            // Xorg offers DRI2 without a GPU behind it: Mesa's EGL would try it first and
            // warn that it cannot authenticate before it falls back to software.
            {"LIBGL_ALWAYS_SOFTWARE", "1"}};
        if (!runtime.empty())
            environment["XDG_RUNTIME_DIR"] = runtime;
        if (!monitor.empty())
            environment["QUORVANE_X11_MONITOR"] = monitor;
        return std::make_unique<SaverProcess>(arguments, environment);
    }

    bool desktopBack() {
        return waitForArea(
                   display, 0, kLeft,
                   [this](const RgbPicture& shown) { return shown.rgb == leftDesktop.rgb; }) &&
               waitForArea(display, 0, kRight, [this](const RgbPicture& shown) {
                   return shown.rgb == rightDesktop.rgb;
               });
    }

    XorgDummyServer server{kLeftWidth, kLeftHeight, kRightWidth, kRightHeight};
    Display* display = nullptr;
    TempConfigHome config;
    RgbPicture leftDesktop;
    RgbPicture rightDesktop;
};

TEST_F(X11Monitors, EachMonitorHasAWindowExactlyOverItShowingItsOwnPartOfTheDesktop) {
    // The first frame, the wall as it was before any box flies, stays up for the delay's time.
    auto saver = start({"/s", "--delay", "10000000"});
    std::vector<X11Rectangle> windows = waitForFullScreenSavers(display, 0, 2, kHangLimit);
    ASSERT_EQ(windows.size(), 2U) << saver->errorOutput();
    std::sort(windows.begin(), windows.end(),
              [](const X11Rectangle& a, const X11Rectangle& b) { return a.x < b.x; });
    EXPECT_EQ(windows[0], kLeft);
    EXPECT_EQ(windows[1], kRight);
    EXPECT_EQ(childrenOf(saver->pid()).size(), 2U) << "not one run per monitor";
    {
        SCOPED_TRACE("left monitor");
        expectWallOver(display, 0, kLeft, leftDesktop);
    }
    {
        SCOPED_TRACE("right monitor");
        expectWallOver(display, 0, kRight, rightDesktop);
    }
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
    EXPECT_TRUE(desktopBack());
}

enum class Ending { key, sigterm, motionOverTheRight };

void PrintTo(Ending ending, std::ostream* out) {
    *out << static_cast<int>(ending);
}

class X11MonitorsEnd : public X11Monitors, public ::testing::WithParamInterface<Ending> {};

TEST_P(X11MonitorsEnd, EndsEveryMonitorsRunWithTheDesktopBack) {
    XTestFakeMotionEvent(display, 0, kLeftWidth + kRightWidth / 2, kRightHeight / 2, CurrentTime);
    XSync(display, False);
    auto saver = start({"/s"});
    ASSERT_EQ(waitForFullScreenSavers(display, 0, 2, kHangLimit).size(), 2U)
        << saver->errorOutput();
    const std::vector<pid_t> runs = childrenOf(saver->pid());
    ASSERT_EQ(runs.size(), 2U);
    // Input is given until the first window goes: until a run holds the keyboard and the
    // pointer, and its loop knows where the pointer starts, an event can reach none. No more is
    // given after that, so that a run that input did not reach has to be ended by the group.
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    if (GetParam() == Ending::sigterm)
        saver->signal(SIGTERM);
    while (GetParam() != Ending::sigterm && std::chrono::steady_clock::now() < deadline) {
        if (GetParam() == Ending::key) {
            pressKey(display);
        } else {
            step = 1 - step;
            XTestFakeMotionEvent(display, 0, kLeftWidth + kRightWidth / 2 + 30 * step,
                                 kRightHeight / 2 + 20 * step, CurrentTime);
            XSync(display, False);
        }
        if (waitForFullScreenSavers(display, 0, 1, milliseconds(300)).size() < 2)
            break;
    }
    expectCleanEnd(*saver);
    for (const pid_t run : runs)
        EXPECT_NE(kill(run, 0), 0) << "a monitor's run " << run << " is still there";
    EXPECT_TRUE(fullScreenSavers(display, 0).empty()) << "a window stayed";
    EXPECT_TRUE(desktopBack());
}

INSTANTIATE_TEST_SUITE_P(Endings, X11MonitorsEnd,
                         ::testing::Values(Ending::key, Ending::sigterm,
                                           Ending::motionOverTheRight));

TEST_F(X11Monitors, TheScreenshotIsTheFirstMonitors) {
    TemporaryFile shot(".png");
    auto saver = start({"/s", "--preset", "Wave1", "--frames", "20", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_EQ(frame.width, kLeftWidth);
    EXPECT_EQ(frame.height, kLeftHeight);
    EXPECT_FALSE(frame.uniform()) << "nothing drawn";
}

TEST_F(X11Monitors, ASecondSaverEndsAtOnceWhileTheGroupRuns) {
    TempFolder runtime("quorvane-x11-runtime");
    auto first = start({"/s"}, runtime.path());
    ASSERT_EQ(waitForFullScreenSavers(display, 0, 2, kHangLimit).size(), 2U)
        << first->errorOutput();
    for (const char* monitor : {"", "1"}) {
        SCOPED_TRACE(std::string("QUORVANE_X11_MONITOR=") + monitor);
        auto another = start({"/s"}, runtime.path(), monitor);
        expectCleanEnd(*another);
        EXPECT_TRUE(childrenOf(another->pid()).empty()) << "the second saver started runs";
    }
    EXPECT_TRUE(first->running());
    first->signal(SIGTERM);
    expectCleanEnd(*first);
}

TEST_F(X11Monitors, SpanKeepsOneWindowOverTheWholeScreen) {
    auto saver = start({"/s", "--span"});
    const std::vector<X11Rectangle> windows = waitForFullScreenSavers(display, 0, 1, kHangLimit);
    ASSERT_EQ(windows.size(), 1U) << saver->errorOutput();
    EXPECT_EQ(windows[0],
              (X11Rectangle{0, 0, DisplayWidth(display, 0), DisplayHeight(display, 0)}));
    EXPECT_TRUE(childrenOf(saver->pid()).empty()) << "--span started a run per monitor";
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

// Xvfb with a screen of each monitor's size.
class X11Screens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(setRootPicture(server.display() + ".0", [](int x, int y) {
            return quadrantPicture(x, y, kLeftWidth, kLeftHeight);
        }));
        ASSERT_TRUE(setRootPicture(server.display() + ".1", [](int x, int y) {
            return turnedQuadrant(x, y, kRightWidth, kRightHeight);
        }));
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(ScreenCount(display), 2);
        config.writeStore(kStillWallStore);
    }

    void TearDown() override {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    XvfbServer server{
        kLeftWidth,
        kLeftHeight,
        24,
        {"-screen", "1", std::to_string(kRightWidth) + "x" + std::to_string(kRightHeight) + "x24"}};
    Display* display = nullptr;
    TempConfigHome config;
};

TEST_F(X11Screens, EveryScreenIsCoveredWithItsOwnDesktopAndAKeyEndsBoth) {
    const RgbPicture firstDesktop = readScreenArea(display, 0, kLeft);
    const RgbPicture secondDesktop =
        readScreenArea(display, 1, X11Rectangle{0, 0, kRightWidth, kRightHeight});
    SaverProcess saver({"/s", "--delay", "10000000"}, {{"DISPLAY", server.display()},
                                                       {"XDG_CONFIG_HOME", config.path()},
                                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
    const std::vector<X11Rectangle> first = waitForFullScreenSavers(display, 0, 1, kHangLimit);
    const std::vector<X11Rectangle> second = waitForFullScreenSavers(display, 1, 1, kHangLimit);
    ASSERT_EQ(first.size(), 1U) << saver.errorOutput();
    ASSERT_EQ(second.size(), 1U) << saver.errorOutput();
    EXPECT_EQ(first[0], kLeft);
    EXPECT_EQ(second[0], (X11Rectangle{0, 0, kRightWidth, kRightHeight}));
    {
        SCOPED_TRACE("screen 0");
        expectWallOver(display, 0, kLeft, firstDesktop);
    }
    {
        SCOPED_TRACE("screen 1");
        expectWallOver(display, 1, second[0], secondDesktop);
    }
    // Keys until the first screen's window goes, and no more: the second screen's run has to be
    // ended by the group.
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    do
        pressKey(display);
    while (!waitForFullScreenSavers(display, 0, 0, milliseconds(300)).empty() &&
           std::chrono::steady_clock::now() < deadline);
    expectCleanEnd(saver);
    EXPECT_TRUE(fullScreenSavers(display, 0).empty());
    EXPECT_TRUE(fullScreenSavers(display, 1).empty());
}

TEST(X11OneMonitor, IsOneRunOverTheScreen) {
    XvfbServer server(kLeftWidth, kLeftHeight);
    ASSERT_TRUE(server.started());
    TempConfigHome config;
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    SaverProcess saver({"/s"}, {{"DISPLAY", server.display()},
                                {"XDG_CONFIG_HOME", config.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt}});
    const std::vector<X11Rectangle> windows = waitForFullScreenSavers(display, 0, 1, kHangLimit);
    ASSERT_EQ(windows.size(), 1U) << saver.errorOutput();
    EXPECT_EQ(windows[0], kLeft);
    EXPECT_TRUE(childrenOf(saver.pid()).empty()) << "one monitor started a group";
    saver.signal(SIGTERM);
    expectCleanEnd(saver);
    XCloseDisplay(display);
}

TEST(X11OneMonitor, AMonitorTheScreenLacksIsOneLine) {
    XvfbServer server(kLeftWidth, kLeftHeight);
    ASSERT_TRUE(server.started());
    TempConfigHome config;
    SaverProcess saver({"/s"}, {{"DISPLAY", server.display()},
                                {"XDG_CONFIG_HOME", config.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt},
                                {"QUORVANE_X11_MONITOR", "1"}});
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), 1);
    EXPECT_EQ(saver.errorOutput(), "quorvane: QUORVANE_X11_MONITOR=\"1\" names no monitor of the X "
                                   "screen " +
                                       server.display() + " (it has 1, counted from 0)\n");
}

} // namespace
