// SPDX-License-Identifier: MIT
// The built saver on a private headless sway as a user meets it: over a full-screen window, with
// the keyboard taken from the window that had it, and ended by pointer motion of more than five
// pixels along either axis.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/desktop_look_file.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/wayland_test_window.h"
#include "support/wayland_virtual_pointer.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr const char* kOutput = "HEADLESS-1";
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};

class WaylandSeen : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sway.started()) << sway.failure(); }

    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments) {
        auto environment = sway.clientEnvironment();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QUORVANE_PLATFORM"] = std::nullopt;
        return std::make_unique<SaverProcess>(arguments, environment);
    }

    static void expectCleanEnd(SaverProcess& saver) {
        ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                       << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "");
    }

    // Whether the output, read back through grim, comes to hold within the hang limit.
    bool waitForOutput(const std::function<bool(const RgbPicture&)>& holds) {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            RgbPicture shown;
            if (grabSwayOutput(sway, kOutput, shown) && holds(shown))
                return true;
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }

    // The test window and what the output showed once it was up.
    void showWindow(bool fullScreen) {
        window = std::make_unique<WaylandTestWindow>(sway.waylandSocket());
        ASSERT_TRUE(window->shown(kHangLimit)) << "the test window never showed";
        if (fullScreen) {
            ASSERT_TRUE(sway.command("[title=\"input test\"] fullscreen enable"));
            ASSERT_TRUE(waitForOutput([](const RgbPicture& shown) {
                return windowGreyShare(shown) == 1.0;
            })) << "the window never filled the output";
        }
        ASSERT_TRUE(grabSwayOutput(sway, kOutput, before));
    }

    bool saverShown() {
        return waitForOutput([this](const RgbPicture& shown) { return shown.rgb != before.rgb; });
    }

    // The share of the output's pixels that are the test window's one grey.
    static double windowGreyShare(const RgbPicture& shown) {
        std::size_t grey = 0;
        for (std::size_t at = 0; at + 2 < shown.rgb.size(); at += 3)
            if (shown.rgb[at] == 0x80 && shown.rgb[at + 1] == 0x80 && shown.rgb[at + 2] == 0x80)
                ++grey;
        return shown.rgb.empty() ? 0.0 : 3.0 * static_cast<double>(grey) / static_cast<double>(shown.rgb.size());
    }

    SwayServer sway{kWidth, kHeight};
    TempConfigHome config;
    std::unique_ptr<WaylandTestWindow> window;
    RgbPicture before;
};

// A full-screen window is drawn over the top layer: only the overlay layer covers it.
TEST_F(WaylandSeen, TheSaverCoversAFullScreenWindow) {
    ASSERT_NO_FATAL_FAILURE(showWindow(true));
    // A picture of the test's own, as the copy of the desktop would be the window's grey.
    const std::string picture = config.path() + "/desktop.png";
    ASSERT_TRUE(writeDesktopLookFile(picture, kWidth, kHeight));
    auto saver = start({"/s", "--preset", "Explode1", "--desktop", picture});
    EXPECT_TRUE(waitForOutput(
        [](const RgbPicture& shown) { return windowGreyShare(shown) < 0.5; }))
        << "the window stayed over the saver\n"
        << saver->errorOutput();
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(WaylandSeen, TheWindowThatHadTheKeyboardGetsNoKeyWhileTheSaverIsUp) {
    ASSERT_NO_FATAL_FAILURE(showWindow(false));
    ASSERT_TRUE(sway.typeKeys({"-k", "a"}));
    ASSERT_TRUE(window->waitForKey(XKB_KEY_a, kHangLimit)) << "the window never had the keyboard";
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    expectCleanEnd(*saver);
    // A key after the run is the window's again: once it has it, it has had all before it.
    ASSERT_TRUE(sway.typeKeys({"-k", "Return"}));
    ASSERT_TRUE(window->waitForKey(XKB_KEY_Return, kHangLimit)) << window->received();
    EXPECT_FALSE(window->waitForKey(XKB_KEY_space, milliseconds(0)))
        << "the window got the key that ended the saver: " << window->received();
}

struct Motion {
    const char* name;
    double dx;
    double dy;
};

void PrintTo(const Motion& motion, std::ostream* out) {
    *out << motion.name;
}

class WaylandSeenMotion : public WaylandSeen, public ::testing::WithParamInterface<Motion> {};

TEST_P(WaylandSeenMotion, MoreThanFivePixelsAlongOneAxisEndsTheRun) {
    WaylandVirtualPointer pointer(sway.waylandSocket());
    ASSERT_TRUE(pointer.ready());
    ASSERT_TRUE(pointer.moveTo(kWidth / 2, kHeight / 2, kWidth, kHeight));
    ASSERT_TRUE(grabSwayOutput(sway, kOutput, before));
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    ASSERT_TRUE(pointer.moveBy(GetParam().dx, GetParam().dy));
    expectCleanEnd(*saver);
}

INSTANTIATE_TEST_SUITE_P(Moves, WaylandSeenMotion,
                         ::testing::Values(Motion{"Up", 0, -6}, Motion{"Down", 0, 6},
                                           Motion{"Left", -6, 0}, Motion{"Right", 6, 0}),
                         [](const ::testing::TestParamInfo<Motion>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
