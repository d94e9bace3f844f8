// SPDX-License-Identifier: MIT
// The GNOME Shell extension in a real headless shell, with the build's saver: at the idle delay
// a saver over each monitor, full screen above the top bar; its end on a key, on motion, on the
// extension's disabling and on the shell's end; no new run while the user stays active.
#include <gtest/gtest.h>

#include "data/gnome_shell_run.h"
#include "e2e/still_wall.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// How soon a saver's process is gone after what ends it.
constexpr milliseconds kEndLimit = seconds(1);
constexpr unsigned kSpaceKeysym = 0x20;

bool allEnded(const std::vector<pid_t>& pids) {
    return std::all_of(pids.begin(), pids.end(), processEnded);
}

struct Rectangle {
    int x, y, width, height;
};

RgbPicture cropped(const RgbPicture& picture, const Rectangle& part) {
    RgbPicture crop;
    crop.width = part.width;
    crop.height = part.height;
    for (int y = part.y; y < part.y + part.height; ++y) {
        const auto row = picture.rgb.begin() + (static_cast<long>(y) * picture.width + part.x) * 3;
        crop.rgb.insert(crop.rgb.end(), row, row + part.width * 3);
    }
    return crop;
}
const std::vector<Rectangle> kOneMonitor = {{0, 0, 1024, 768}};

class GnomeShellSaver : public ::testing::Test {
  protected:
    // Waits until the saver windows, left to right, are full screen over the monitors, one each;
    // false when they do not come to that.
    static bool saversCover(GnomeShellServer& shell, const std::vector<Rectangle>& monitors) {
        return waitForShell([&] {
            std::vector<ShellWindow> savers = saverWindows(shell);
            std::sort(savers.begin(), savers.end(),
                      [](const ShellWindow& a, const ShellWindow& b) { return a.x < b.x; });
            if (savers.size() != monitors.size())
                return false;
            for (std::size_t index = 0; index < savers.size(); ++index) {
                const ShellWindow& window = savers[index];
                const Rectangle& monitor = monitors[index];
                if (!window.fullscreen || window.monitor != static_cast<int>(index) ||
                    window.x != monitor.x || window.y != monitor.y ||
                    window.width != monitor.width || window.height != monitor.height)
                    return false;
            }
            return true;
        });
    }

    // Waits until no saver window is left and the top bar is back.
    static bool desktopBack(GnomeShellServer& shell) {
        return waitForShell([&] {
            ShellState state;
            return saverWindows(shell).empty() && shell.state(state) && state.topBar &&
                   !state.bannersHeld;
        });
    }
};

TEST_F(GnomeShellSaver, AfterTheDelayItCoversTheMonitorAboveTheTopBar) {
    START_GNOME_SHELL(shell, GnomeShellOptions{});
    ShellState before;
    ASSERT_TRUE(shell.state(before));
    EXPECT_TRUE(before.topBar);
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<ShellWindow> windows = shell.windows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().appId, "quorvane") << "the saver is not the top window";
    EXPECT_TRUE(windows.back().above);
    ShellState during;
    ASSERT_TRUE(shell.state(during));
    EXPECT_FALSE(during.topBar) << "the top bar is still shown";
    EXPECT_TRUE(during.bannersHeld);
}

enum class Input { key, motion };

class GnomeShellSaverEnd : public GnomeShellSaver, public ::testing::WithParamInterface<Input> {};

TEST_P(GnomeShellSaverEnd, EndsTheSaverAndItsProcessWithinASecond) {
    START_GNOME_SHELL(shell, GnomeShellOptions{});
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<pid_t> savers = shell.saverProcesses();
    ASSERT_EQ(savers.size(), 1u);
    ASSERT_TRUE(GetParam() == Input::key ? shell.pressKey(kSpaceKeysym)
                                         : shell.movePointer(30, 20));
    EXPECT_TRUE(waitForShell([&] { return allEnded(savers); }, kEndLimit))
        << "the saver's process is still running";
    EXPECT_TRUE(desktopBack(shell));
}

std::string inputName(const ::testing::TestParamInfo<Input>& input) {
    return input.param == Input::key ? "Key" : "Motion";
}

INSTANTIATE_TEST_SUITE_P(Input, GnomeShellSaverEnd, ::testing::Values(Input::key, Input::motion),
                         inputName);

TEST_F(GnomeShellSaver, DoesNotStartWhileTheUserStaysActive) {
    GnomeShellOptions options;
    options.idleDelaySeconds = 3;
    START_GNOME_SHELL(shell, options);
    const auto activeUntil = Clock::now() + seconds(3 * options.idleDelaySeconds);
    while (Clock::now() < activeUntil) {
        ASSERT_TRUE(shell.movePointer(5, 0));
        ASSERT_TRUE(shell.movePointer(-5, 0));
        EXPECT_TRUE(shell.saverProcesses().empty()) << "a saver started while the user was active";
        std::this_thread::sleep_for(milliseconds(500));
    }
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << "no saver once the user went idle\n"
                                                  << shell.log();
}

// The left monitor's part of the desktop is the quadrant picture, the right one's the same
// turned half round: each saver's wall shows its own monitor's hues.
TEST_F(GnomeShellSaver, EachMonitorGetsASaverOfItsOwnWithItsPartOfTheDesktop) {
    const std::vector<Rectangle> monitors = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
    GnomeShellOptions options;
    options.monitors = {"1024x768", "800x600"};
    options.saverStore = kStillWallStore;
    options.background = [](int x, int y) {
        return x < 1024 ? quadrantPicture(x, y, 1024, 768)
                        : quadrantPicture(1823 - x, 599 - std::min(y, 599), 800, 600);
    };
    START_GNOME_SHELL(shell, options);
    RgbPicture desktop;
    ASSERT_TRUE(shell.screen(desktop));
    ASSERT_TRUE(saversCover(shell, monitors)) << shell.log();
    const std::vector<ShellWindow> savers = saverWindows(shell);
    EXPECT_NE(savers[0].pid, savers[1].pid);
    EXPECT_EQ(shell.saverProcesses().size(), 2u);
    RgbPicture shown;
    ASSERT_TRUE(shell.screen(shown));
    for (const Rectangle& monitor : monitors) {
        SCOPED_TRACE("the monitor at x = " + std::to_string(monitor.x));
        expectWallTilesDesktop(cropped(shown, monitor), cropped(desktop, monitor));
    }
}

TEST_F(GnomeShellSaver, DisablingTheExtensionEndsTheSaver) {
    START_GNOME_SHELL(shell, GnomeShellOptions{});
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<pid_t> savers = shell.saverProcesses();
    ASSERT_TRUE(shell.disableExtension()) << shell.log();
    EXPECT_TRUE(waitForShell([&] { return allEnded(savers); }, kEndLimit))
        << "the saver's process is still running";
    EXPECT_EQ(shell.extensionState(), 2);
}

// GNOME's lock disables every extension not made for the lock screen: the saver ends with it,
// and none starts while the screen stays locked.
TEST_F(GnomeShellSaver, TheScreenLockEndsTheSaverAndNoneStartsWhileLocked) {
    GnomeShellOptions options;
    options.screenShield = true;
    START_GNOME_SHELL(shell, options);
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<pid_t> savers = shell.saverProcesses();
    ASSERT_TRUE(shell.lockScreen()) << shell.log();
    EXPECT_TRUE(waitForShell([&] { return allEnded(savers); }, kEndLimit))
        << "the saver's process is still running";
    ASSERT_TRUE(waitForShell([&] { return shell.screenShieldActive(); })) << shell.log();
    std::this_thread::sleep_for(seconds(2 * options.idleDelaySeconds));
    EXPECT_TRUE(shell.saverProcesses().empty()) << "a saver started on the locked screen";
}

TEST_F(GnomeShellSaver, TheShellsEndEndsTheSaver) {
    START_GNOME_SHELL(shell, GnomeShellOptions{});
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<pid_t> savers = shell.saverProcesses();
    ASSERT_TRUE(shell.endShell(kShellHangLimit));
    EXPECT_TRUE(waitForShell([&] { return allEnded(savers); }, kShellHangLimit));
}

} // namespace
