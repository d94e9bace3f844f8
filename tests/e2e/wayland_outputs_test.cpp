// SPDX-License-Identifier: MIT
// The built saver full screen on a private headless sway with two outputs: each covered by a run
// of its own that shows that output's desktop, input on either ending both with both desktops
// back, a run that ends without input ending alone, and the first output's screenshot, or the
// screenshot of the output a run was given by hand.
#include <gtest/gtest.h>

#include "e2e/large_store.h"
#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "host/desktop/picture_file.h"
#include "support/process_children.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/wayland_virtual_pointer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/input-event-codes.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kFirstWidth = 256;
constexpr int kFirstHeight = 192;
// Of another size than the first, so that the screenshot tells whose it is; larger, so that its
// run's last frame tends to come last.
constexpr int kSecondWidth = 320;
constexpr int kSecondHeight = 240;
constexpr const char* kFirst = "HEADLESS-1";
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};

// The second output's desktop: the quadrant picture turned half a turn, so that every quarter
// has another hue than the first output's.
Rgb turnedQuadrant(int x, int y) {
    return quadrantPicture(kSecondWidth - 1 - x, kSecondHeight - 1 - y, kSecondWidth,
                           kSecondHeight);
}

// A process's environment, its variables separated by NUL characters.
std::string environmentOf(pid_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/environ", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WaylandOutputs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sway.started()) << sway.failure();
        second = sway.addOutput(kSecondWidth, kSecondHeight);
        ASSERT_FALSE(second.empty());
        ASSERT_TRUE(showSwayQuadrantPicture(sway, kFirst, kFirstWidth, kFirstHeight));
        ASSERT_TRUE(showSwayPicture(sway, second, kSecondWidth, kSecondHeight, turnedQuadrant));
        ASSERT_TRUE(grabSwayOutput(sway, kFirst, firstDesktop));
        ASSERT_TRUE(grabSwayOutput(sway, second, secondDesktop));
    }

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

    bool waitForOutput(const std::string& output,
                       const std::function<bool(const RgbPicture&)>& holds) {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            RgbPicture shown;
            if (grabSwayOutput(sway, output, shown) && holds(shown))
                return true;
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }

    bool saverShownOn(const std::string& output, const RgbPicture& desktop) {
        return waitForOutput(output, [&desktop](const RgbPicture& shown) {
            return !grimShowsDesktop(shown, desktop);
        });
    }

    bool desktopBackOn(const std::string& output, const RgbPicture& desktop) {
        return waitForOutput(output, [&desktop](const RgbPicture& shown) {
            return grimShowsDesktop(shown, desktop);
        });
    }

    bool bothCovered() {
        return saverShownOn(kFirst, firstDesktop) && saverShownOn(second, secondDesktop);
    }

    SwayServer sway{kFirstWidth, kFirstHeight};
    TempConfigHome config;
    std::string second;
    RgbPicture firstDesktop;
    RgbPicture secondDesktop;
};

TEST_F(WaylandOutputs, EachOutputShowsItsOwnDesktop) {
    config.writeStore(kStillWallStore);
    // The first frame, the wall as it was before any box flies, stays up for the delay's time.
    auto saver = start({"/s", "--delay", "10000000"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    RgbPicture shown;
    ASSERT_TRUE(waitForOutput(kFirst, [](const RgbPicture& picture) {
        return hueAt(picture, 0.05, 0.05) == Hue::black;
    }));
    ASSERT_TRUE(grabSwayOutput(sway, kFirst, shown));
    {
        SCOPED_TRACE(kFirst);
        expectWallTilesDesktop(shown, firstDesktop);
    }
    ASSERT_TRUE(waitForOutput(second, [](const RgbPicture& picture) {
        return hueAt(picture, 0.05, 0.05) == Hue::black;
    }));
    ASSERT_TRUE(grabSwayOutput(sway, second, shown));
    {
        SCOPED_TRACE(second);
        expectWallTilesDesktop(shown, secondDesktop);
    }
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop));
    EXPECT_TRUE(desktopBackOn(second, secondDesktop));
}

enum class Input { keyOnTheFocusedOutput, motionOnTheSecond, buttonOnTheSecond };

void PrintTo(Input input, std::ostream* out) {
    *out << static_cast<int>(input);
}

class WaylandOutputsInput : public WaylandOutputs, public ::testing::WithParamInterface<Input> {};

TEST_P(WaylandOutputsInput, EndsEveryOutputsRun) {
    WaylandVirtualPointer pointer(sway.waylandSocket());
    ASSERT_TRUE(pointer.ready());
    // The outputs side by side, their tops level: the second's middle.
    ASSERT_TRUE(pointer.moveTo(kFirstWidth + kSecondWidth / 2, kSecondHeight / 2,
                               kFirstWidth + kSecondWidth, std::max(kFirstHeight, kSecondHeight)));
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    switch (GetParam()) {
    case Input::keyOnTheFocusedOutput:
        ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
        break;
    case Input::motionOnTheSecond:
        ASSERT_TRUE(pointer.moveBy(25, 10));
        break;
    case Input::buttonOnTheSecond:
        ASSERT_TRUE(pointer.click(BTN_LEFT));
        break;
    }
    expectCleanEnd(*saver);
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop)) << "the first output's run stayed";
    EXPECT_TRUE(desktopBackOn(second, secondDesktop)) << "the second output's run stayed";
}

INSTANTIATE_TEST_SUITE_P(Inputs, WaylandOutputsInput,
                         ::testing::Values(Input::keyOnTheFocusedOutput, Input::motionOnTheSecond,
                                           Input::buttonOnTheSecond));

// A run of the group that is stopped (SIGSTOP), kept stopped or killed keeps no one waiting: the
// group ends within a second of SIGTERM; a run that a signal ended, or that the group had to
// kill, gives the status of a run ended by a signal and one line naming its output. (A killed
// run that a loaded machine takes longer than the group's second to tear down is one the group
// kills too: either line names the output. A run kept stopped may take the group's second
// request in a moment between two stops, hide its window and end well.)
enum class RunFault { stoppedOnce, keptStopped, killed };

struct StoppedRunCase {
    const char* name;
    RunFault fault;
    int status;
    const char* line; // after "quorvane: the run on output NAME"; nullptr for none
};

void PrintTo(const StoppedRunCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr const char* kKilledLine = " did not end within a second of being asked and was killed\n";

class WaylandOutputsStoppedRun : public WaylandOutputs,
                                 public ::testing::WithParamInterface<StoppedRunCase> {};

TEST_P(WaylandOutputsStoppedRun, EndsTheGroupWithinASecond) {
    // Within a second, with room for a loaded machine.
    constexpr milliseconds kGroupEndLimit{2000};
    const StoppedRunCase& c = GetParam();
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    const std::vector<pid_t> runs = childrenOf(saver->pid());
    ASSERT_EQ(runs.size(), 2U);
    const auto onSecond = std::find_if(runs.begin(), runs.end(), [this](pid_t run) {
        return environmentOf(run).find("QUORVANE_WAYLAND_OUTPUT=" + second) != std::string::npos;
    });
    ASSERT_NE(onSecond, runs.end());
    const pid_t run = *onSecond;
    kill(run, c.fault == RunFault::killed ? SIGKILL : SIGSTOP);
    // Stopped again as soon as it is continued, until the group ends.
    std::atomic<bool> groupEnded{false};
    std::thread stopper([&] {
        while (c.fault == RunFault::keptStopped && !groupEnded) {
            kill(run, SIGSTOP);
            std::this_thread::sleep_for(milliseconds(2));
        }
    });
    const auto asked = std::chrono::steady_clock::now();
    saver->signal(SIGTERM);
    const bool ended = saver->waitForExit(kHangLimit);
    groupEnded = true;
    stopper.join();
    ASSERT_TRUE(ended) << "the group did not end";
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - asked);
    EXPECT_LT(took, kGroupEndLimit) << "the group ended " << took.count() << " ms after SIGTERM";
    const std::string error = saver->errorOutput();
    if (!(c.fault == RunFault::keptStopped && error.empty())) {
        EXPECT_EQ(saver->exitCode(), c.status) << error;
    }
    const std::string named = "quorvane: the run on output " + second;
    const std::string killed = named + kKilledLine;
    if (c.fault == RunFault::keptStopped && error.empty()) {
        EXPECT_EQ(saver->exitCode(), 0) << "a run that hid its window before it was stopped again";
    } else if (c.line == nullptr) {
        EXPECT_EQ(error, "");
    } else if (c.fault == RunFault::killed) {
        EXPECT_TRUE(error == named + c.line || error == killed) << error;
    } else {
        EXPECT_EQ(error, named + c.line);
    }
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop)) << "the first output's run stayed";
    EXPECT_TRUE(desktopBackOn(second, secondDesktop)) << "the second output's run stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WaylandOutputsStoppedRun,
    ::testing::Values(
        StoppedRunCase{"StoppedThenSigterm", RunFault::stoppedOnce, 0, nullptr},
        StoppedRunCase{"KeptStoppedThenSigterm", RunFault::keptStopped, 137,
                       kKilledLine},
        StoppedRunCase{"KilledThenSigterm", RunFault::killed, 137,
                       " was ended by signal 9 (SIGKILL)\n"}),
    [](const ::testing::TestParamInfo<StoppedRunCase>& c) { return std::string(c.param.name); });

// As when its surface is closed or its output goes away, which headless sway 1.7 cannot do: it
// keeps a disabled output and the surfaces on it.
TEST_F(WaylandOutputs, ARunThatEndsWithoutInputEndsAlone) {
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    const std::vector<pid_t> runs = childrenOf(saver->pid());
    ASSERT_EQ(runs.size(), 2U);
    const auto onSecond = std::find_if(runs.begin(), runs.end(), [this](pid_t run) {
        return environmentOf(run).find("QUORVANE_WAYLAND_OUTPUT=" + second) != std::string::npos;
    });
    ASSERT_NE(onSecond, runs.end());
    kill(*onSecond, SIGTERM);
    EXPECT_TRUE(desktopBackOn(second, secondDesktop)) << "the second output's run stayed";
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (childrenOf(saver->pid()).size() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    EXPECT_EQ(childrenOf(saver->pid()).size(), 1U) << "the second output's run is still there";
    RgbPicture shown;
    ASSERT_TRUE(grabSwayOutput(sway, kFirst, shown));
    EXPECT_FALSE(grimShowsDesktop(shown, firstDesktop)) << "the first output's run ended too";
    EXPECT_TRUE(saver->running()) << saver->errorOutput();
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop));
}

// Whether a process has ended: gone, or a zombie its new parent has not reaped yet.
bool processEnded(pid_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.compare(nameEnd, 3, ") Z") == 0;
}

// SIGKILL leaves the group no time to end its runs: each follows it by itself.
TEST_F(WaylandOutputs, TheGroupKilledTakesEveryRunAndItsSurfaceWithIt) {
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    const std::vector<pid_t> runs = childrenOf(saver->pid());
    ASSERT_EQ(runs.size(), 2U);
    saver->signal(SIGKILL);
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    const auto allEnded = [&runs] { return std::all_of(runs.begin(), runs.end(), processEnded); };
    while (!allEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    EXPECT_TRUE(allEnded()) << "a run outlived its group";
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop)) << "the first output's surface stayed";
    EXPECT_TRUE(desktopBackOn(second, secondDesktop)) << "the second output's surface stayed";
    for (const pid_t run : runs) {
        if (!processEnded(run))
            kill(run, SIGKILL);
    }
}

TEST_F(WaylandOutputs, TheScreenshotIsTheFirstOutputsAndEveryRunEndsAfterItsFrames) {
    TemporaryFile shot(".png");
    auto saver = start({"/s", "--preset", "Wave1", "--frames", "20", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_EQ(frame.width, kFirstWidth);
    EXPECT_EQ(frame.height, kFirstHeight);
    EXPECT_FALSE(frame.uniform()) << "nothing drawn";
    EXPECT_TRUE(desktopBackOn(kFirst, firstDesktop));
    EXPECT_TRUE(desktopBackOn(second, secondDesktop));
}

// A run given the second output by hand is no group's: its screenshot is that output's.
TEST_F(WaylandOutputs, AHandSetOutputsRunWritesItsOwnScreenshot) {
    TemporaryFile shot(".png");
    auto environment = sway.clientEnvironment();
    environment["XDG_CONFIG_HOME"] = config.path();
    environment["QUORVANE_PLATFORM"] = std::nullopt;
    environment["QUORVANE_WAYLAND_OUTPUT"] = second;
    SaverProcess saver({"/s", "--frames", "20", "--screenshot", shot.path()}, environment);
    expectCleanEnd(saver);
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_EQ(frame.width, kSecondWidth);
    EXPECT_EQ(frame.height, kSecondHeight);
    EXPECT_FALSE(frame.uniform()) << "nothing drawn";
}

// The group's process and each output's run lock the display and their output with a file in the
// runtime folder: none is left once they have ended.
TEST_F(WaylandOutputs, NoLockFileIsLeftInTheRuntimeFolder) {
    auto saver = start({"/s", "--frames", "5"});
    expectCleanEnd(*saver);
    for (const auto& entry : std::filesystem::directory_iterator(sway.runtimeFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.rfind("quorvane-", 0) == 0 && name.size() > 5 &&
                     name.compare(name.size() - 5, 5, ".lock") == 0)
            << name;
    }
}

TEST_F(WaylandOutputs, EveryRunWritesTheSettingsBackInTurn) {
    const std::string original = largeStore(kStillWallStore, 500000);
    config.writeStore(original);
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    expectCleanEnd(*saver);
    const std::optional<std::string> written = config.readStore();
    ASSERT_TRUE(written.has_value());
    const std::string others = otherProgramsKey(original);
    EXPECT_NE(written->find(others), std::string::npos) << "another program's values were lost";
}

TEST_F(WaylandOutputs, TheCompositorsEndEndsEveryRunWithOneLine) {
    auto saver = start({"/s"});
    ASSERT_TRUE(bothCovered()) << saver->errorOutput();
    sway.command("exit");
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "the group did not end";
    EXPECT_EQ(saver->exitCode(), 1) << saver->errorOutput();
    const std::string error = saver->errorOutput();
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_NE(error.find("the connection to the Wayland compositor"), std::string::npos) << error;
}

TEST_F(WaylandOutputs, ASecondSaverEndsAtOnceWhileTheGroupRuns) {
    auto first = start({"/s"});
    ASSERT_TRUE(bothCovered()) << first->errorOutput();
    auto another = start({"/s"});
    expectCleanEnd(*another);
    EXPECT_TRUE(first->running());
    first->signal(SIGTERM);
    expectCleanEnd(*first);
}

} // namespace
