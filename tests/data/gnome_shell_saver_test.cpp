// SPDX-License-Identifier: MIT
// The GNOME Shell extension in a real headless shell, with the build's saver: at the idle delay
// a saver over each monitor, full screen above the top bar; its end on a key, on motion, on the
// extension's disabling and on the shell's end; no new run while the user stays active.
#include <gtest/gtest.h>

#include "data/gnome_shell_run.h"
#include "e2e/picture_hues.h"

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

// Where the top bar's labels are on the screen: its bright pixels (light on dark), as offsets
// into the picture's bytes, in the band of the bar at the top.
std::vector<std::size_t> topBarLabels(const RgbPicture& screen) {
    constexpr int kBand = 24;
    std::vector<std::size_t> labels;
    for (std::size_t at = 0; at < static_cast<std::size_t>(kBand) * screen.width * 3; at += 3)
        if (screen.rgb[at] + screen.rgb[at + 1] + screen.rgb[at + 2] >= 3 * 160)
            labels.push_back(at);
    return labels;
}

// The share of those pixels that during shows as before.
double keptShare(const std::vector<std::size_t>& pixels, const RgbPicture& before,
                 const RgbPicture& during) {
    const auto kept = std::count_if(pixels.begin(), pixels.end(), [&](std::size_t at) {
        return std::equal(&before.rgb[at], &before.rgb[at] + 3, &during.rgb[at]);
    });
    return static_cast<double>(kept) / static_cast<double>(pixels.size());
}

TEST_F(GnomeShellSaver, AfterTheDelayItCoversTheMonitorAboveTheTopBar) {
    START_GNOME_SHELL(shell, GnomeShellOptions{});
    ShellState before;
    ASSERT_TRUE(shell.state(before));
    EXPECT_TRUE(before.topBar);
    RgbPicture desktop;
    ASSERT_TRUE(shell.screen(desktop));
    const std::vector<std::size_t> labels = topBarLabels(desktop);
    ASSERT_GT(labels.size(), 50u) << "no top bar on the desktop";
    ASSERT_TRUE(saversCover(shell, kOneMonitor)) << shell.log();
    const std::vector<ShellWindow> windows = shell.windows();
    const auto saver = std::find_if(windows.begin(), windows.end(), [](const ShellWindow& window) {
        return window.appId == "quorvane";
    });
    ASSERT_NE(saver, windows.end());
    EXPECT_TRUE(saver->above);
    // Above it only what is off the monitor (XWayland's window of the shell's own, 1 x 1).
    for (auto above = saver + 1; above != windows.end(); ++above)
        EXPECT_TRUE(above->x + above->width <= 0 || above->y + above->height <= 0)
            << above->appId << " is above the saver";
    ShellState during;
    EXPECT_TRUE(waitForShell([&] { return shell.state(during) && !during.topBar; }))
        << "the top bar is still shown";
    EXPECT_TRUE(during.bannersHeld);
    RgbPicture shown;
    ASSERT_TRUE(shell.screen(shown));
    EXPECT_LT(keptShare(labels, desktop, shown), 0.5) << "the top bar's labels are on the screen";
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

// The share of the part's pixels of each hue.
double hueShare(const RgbPicture& picture, const Rectangle& part, Hue hue) {
    long count = 0;
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            count += hueOf(&picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3]) ==
                             hue
                         ? 1
                         : 0;
    return static_cast<double>(count) / (static_cast<double>(part.width) * part.height);
}

// Whether each saver shows its own monitor's part of the desktop, which is all red on the left
// monitor and all blue on the right one, however far its pieces have flown: its own colour,
// and not the other's.
bool eachShowsItsOwnPart(const RgbPicture& shown, const std::vector<Rectangle>& monitors) {
    const auto shows = [&](const Rectangle& monitor, Hue own, Hue other) {
        return hueShare(shown, monitor, own) > 0.05 && hueShare(shown, monitor, other) < 0.005;
    };
    return shows(monitors[0], Hue::red, Hue::blue) && shows(monitors[1], Hue::blue, Hue::red);
}

TEST_F(GnomeShellSaver, EachMonitorGetsASaverOfItsOwnWithItsPartOfTheDesktop) {
    const std::vector<Rectangle> monitors = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
    GnomeShellOptions options;
    options.monitors = {"1024x768", "800x600"};
    options.background = [](int x, int) {
        return x < 1024 ? Rgb{230, 30, 30} : Rgb{30, 30, 230};
    };
    START_GNOME_SHELL(shell, options);
    ASSERT_TRUE(saversCover(shell, monitors)) << shell.log();
    const std::vector<ShellWindow> savers = saverWindows(shell);
    EXPECT_NE(savers[0].pid, savers[1].pid);
    EXPECT_EQ(shell.saverProcesses().size(), 2u);
    // A frame drawn before the window went full screen may still be on the screen.
    RgbPicture shown;
    EXPECT_TRUE(
        waitForShell([&] { return shell.screen(shown) && eachShowsItsOwnPart(shown, monitors); }))
        << "left: red " << hueShare(shown, monitors[0], Hue::red) << ", blue "
        << hueShare(shown, monitors[0], Hue::blue) << "; right: blue "
        << hueShare(shown, monitors[1], Hue::blue) << ", red "
        << hueShare(shown, monitors[1], Hue::red);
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
