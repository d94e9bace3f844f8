// SPDX-License-Identifier: MIT
// The built saver run end to end on a private headless sway: full screen over the output with
// the compositor's copy of the desktop as its picture, every effect drawn, the run's end on a key,
// pointer motion, a button or a signal with the desktop back before the settings are written, the
// window's close button, resizes followed, the compositor's end, one saver at a time, swayidle
// starting it, what only X11 can do refused, and a desktop picture file drawn as a headless run
// draws it.
#include <gtest/gtest.h>

#include "e2e/large_store.h"
#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "host/desktop/picture_file.h"
#include "support/desktop_look_file.h"
#include "support/file_bytes.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/wayland_virtual_pointer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <linux/input-event-codes.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr const char* kOutput = "HEADLESS-1";
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};

class WaylandRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sway.started()) << sway.failure();
        ASSERT_TRUE(showSwayQuadrantPicture(sway, kOutput, kWidth, kHeight));
        ASSERT_TRUE(grabSwayOutput(sway, kOutput, desktop));
    }

    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& launcher = {},
                                        std::optional<std::string> runtime = std::string()) {
        auto environment = sway.clientEnvironment();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QUORVANE_PLATFORM"] = std::nullopt;
        if (!runtime || !runtime->empty())
            environment["XDG_RUNTIME_DIR"] = runtime;
        return std::make_unique<SaverProcess>(arguments, environment, launcher);
    }

    static void expectCleanEnd(SaverProcess& saver) {
        ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                       << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "");
    }

    // Whether the output shows something else than the desktop within the hang limit, read
    // back through grim: the saver's surface has mapped.
    bool saverShown() {
        return waitForOutput(
            [this](const RgbPicture& shown) { return !grimShowsDesktop(shown, desktop); });
    }

    bool desktopBack() {
        return waitForOutput(
            [this](const RgbPicture& shown) { return grimShowsDesktop(shown, desktop); });
    }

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

    SwayServer sway{kWidth, kHeight};
    TempConfigHome config;
    RgbPicture desktop;
};

TEST_F(WaylandRun, TheExplodeWallsFirstFrameTilesTheCompositorsDesktop) {
    config.writeStore(kStillWallStore);
    TemporaryFile shot(".png");
    auto saver = start({"/s", "--frames", "1", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    expectWallTilesDesktop(frame, desktop);
    EXPECT_EQ(hueAt(frame, 0.05, 0.05), Hue::black) << "the wall covers the corner";
}

TEST_F(WaylandRun, EveryPresetDraws) {
    for (const char* preset : {"Explode1", "Explode4", "Wave1", "Wave3"}) {
        SCOPED_TRACE(preset);
        TemporaryFile shot(".png");
        auto saver = start({"/s", "--preset", preset, "--seed", "5", "--frames", "12",
                            "--screenshot", shot.path()});
        expectCleanEnd(*saver);
        RgbPicture frame;
        ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_FALSE(frame.uniform()) << "nothing drawn";
    }
}

TEST_F(WaylandRun, ADesktopFileTakesThePlaceOfTheCompositorsCopy) {
    const std::string picture = config.path() + "/desktop.png";
    ASSERT_TRUE(writeDesktopLookFile(picture, 500, 300));
    const std::vector<std::string> arguments = {"/s",     "--preset", "Explode1", "--seed",
                                                "3",      "--frames", "40",       "--desktop",
                                                picture};
    TemporaryFile onSway(".png");
    std::vector<std::string> swayArguments = arguments;
    swayArguments.insert(swayArguments.end(), {"--screenshot", onSway.path()});
    expectCleanEnd(*start(swayArguments));
    // The same run with no compositor at all can only have drawn the file.
    TemporaryFile offscreen(".png");
    std::vector<std::string> headlessArguments = arguments;
    headlessArguments.insert(headlessArguments.end(),
                             {"--geometry", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                              "--screenshot", offscreen.path()});
    SaverProcess headless(headlessArguments, {{"DISPLAY", std::nullopt},
                                              {"XDG_CONFIG_HOME", config.path()},
                                              {"QUORVANE_PLATFORM", "headless"}});
    expectCleanEnd(headless);
    const std::string drawn = readFileBytes(onSway.path());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, readFileBytes(offscreen.path()));
}

enum class End { key, motion, button, sigterm };

void PrintTo(End end, std::ostream* out) {
    *out << static_cast<int>(end);
}

class WaylandRunEnd : public WaylandRun, public ::testing::WithParamInterface<End> {};

TEST_P(WaylandRunEnd, EndsTheRunAndTheDesktopIsBack) {
    WaylandVirtualPointer pointer(sway.waylandSocket());
    ASSERT_TRUE(pointer.ready());
    ASSERT_TRUE(pointer.moveTo(kWidth / 2, kHeight / 2, kWidth, kHeight));
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    switch (GetParam()) {
    case End::key:
        ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
        break;
    case End::motion:
        ASSERT_TRUE(pointer.moveBy(25, 10));
        break;
    case End::button:
        ASSERT_TRUE(pointer.click(BTN_LEFT));
        break;
    case End::sigterm:
        saver->signal(SIGTERM);
        break;
    }
    expectCleanEnd(*saver);
    EXPECT_TRUE(desktopBack()) << "the saver's surface stayed";
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandRunEnd,
                         ::testing::Values(End::key, End::motion, End::button, End::sigterm));

TEST_F(WaylandRun, PointerJitterDoesNotEndTheRun) {
    WaylandVirtualPointer pointer(sway.waylandSocket());
    ASSERT_TRUE(pointer.ready());
    ASSERT_TRUE(pointer.moveTo(kWidth / 2, kHeight / 2, kWidth, kHeight));
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    ASSERT_TRUE(pointer.moveBy(2, 2));
    ASSERT_TRUE(pointer.moveBy(-1, 1));
    // The compositor has handed the motion on once a later request of the test's own is done.
    ASSERT_TRUE(sway.command("nop"));
    EXPECT_TRUE(saver->running()) << saver->errorOutput();
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(WaylandRun, ASecondSaverEndsAtOnceAndDrawsNothing) {
    auto first = start({"/s"});
    ASSERT_TRUE(saverShown()) << first->errorOutput();
    // Were it to run, it would last until input or a signal ended it.
    auto second = start({"/s"});
    expectCleanEnd(*second);
    EXPECT_TRUE(first->running());
    first->signal(SIGTERM);
    expectCleanEnd(*first);
}

// The second saver reaches the compositor by its socket's path, with a runtime folder that is
// not set, not there or not writable: it still finds the first one's lock.
struct RuntimeCase {
    const char* name;
    std::optional<std::string> folder; // under the test's own folder; nullopt: unset
    mode_t mode;
};

class WaylandSecondSaver : public WaylandRun, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(WaylandSecondSaver, EndsAtOnceWhateverItsRuntimeFolder) {
    const TempFolder own{"quorvane-runtime"};
    std::optional<std::string> runtime;
    if (GetParam().folder) {
        runtime = own.path() + "/" + *GetParam().folder;
        if (GetParam().mode != 0) {
            ASSERT_EQ(mkdir(runtime->c_str(), 0700), 0);
            ASSERT_EQ(chmod(runtime->c_str(), GetParam().mode), 0);
        }
    }
    auto first = start({"/s"});
    ASSERT_TRUE(saverShown()) << first->errorOutput();
    auto second = start({"/s"}, {}, runtime);
    expectCleanEnd(*second);
    EXPECT_TRUE(first->running());
    first->signal(SIGTERM);
    expectCleanEnd(*first);
}

INSTANTIATE_TEST_SUITE_P(Folders, WaylandSecondSaver,
                         ::testing::Values(RuntimeCase{"Unset", std::nullopt, 0},
                                           RuntimeCase{"Missing", "missing", 0},
                                           RuntimeCase{"ReadOnly", "runtime", 0500}),
                         [](const ::testing::TestParamInfo<RuntimeCase>& param) {
                             return std::string(param.param.name);
                         });

// Each wtype is a keyboard of its own that comes and goes: the window reads the next one's keys
// through its keymap.
TEST_F(WaylandRun, TheWindowIsATitledToplevelThatQEnds) {
    auto saver = start({"--window"});
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    std::string tree;
    while (std::chrono::steady_clock::now() < deadline &&
           tree.find("\"name\": \"Quorvane\"") == std::string::npos) {
        tree.clear();
        sway.runClient({"swaymsg", "-t", "get_tree"}, &tree);
        std::this_thread::sleep_for(kPollStep);
    }
    ASSERT_NE(tree.find("\"name\": \"Quorvane\""), std::string::npos) << tree;
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    EXPECT_TRUE(saver->running()) << "a key other than Esc or q ended the window";
    ASSERT_TRUE(sway.typeKeys({"-k", "q"}));
    expectCleanEnd(*saver);
}

TEST_F(WaylandRun, TheWindowsCloseButtonEndsIt) {
    auto saver = start({"--window"});
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    // What the close button of a window's title bar asks for: xdg_toplevel's close.
    while (!sway.command("[app_id=\"quorvane\"] kill") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    expectCleanEnd(*saver);
}

struct ResizeCase {
    const char* name;
    std::vector<std::string> arguments;
    int newWidth, newHeight; // the output's new mode
};

void PrintTo(const ResizeCase& resize, std::ostream* out) {
    *out << resize.name;
}

class WaylandRunResize : public WaylandRun, public ::testing::WithParamInterface<ResizeCase> {};

// The output grows, or only grows taller: the layer surface, and the tiled window without a
// border that fills it, are configured to its new size, and the frames after that are of that
// size.
TEST_P(WaylandRunResize, TheFramesFollowTheSurfacesNewSize) {
    const int newWidth = GetParam().newWidth;
    const int newHeight = GetParam().newHeight;
    ASSERT_TRUE(sway.command("default_border none"));
    TemporaryFile shot(".png");
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--screenshot", shot.path()});
    auto saver = start(arguments);
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    ASSERT_TRUE(sway.command(std::string("output ") + kOutput + " mode " +
                             std::to_string(newWidth) + "x" + std::to_string(newHeight)));
    // Each new frame of the moving scene shows another picture: two changes seen at the new
    // size mean that a frame has been drawn since the run was given it.
    RgbPicture before;
    int changes = 0;
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (changes < 2 && std::chrono::steady_clock::now() < deadline) {
        RgbPicture shown;
        if (grabSwayOutput(sway, kOutput, shown) && shown.width == newWidth &&
            shown.height == newHeight) {
            if (!before.empty() && shown.rgb != before.rgb)
                ++changes;
            before = std::move(shown);
        }
        std::this_thread::sleep_for(kPollStep);
    }
    ASSERT_EQ(changes, 2) << "the run drew nothing at the output's new size";
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_EQ(frame.width, newWidth);
    EXPECT_EQ(frame.height, newHeight);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, WaylandRunResize,
                         ::testing::Values(ResizeCase{"full screen", {"/s"}, 400, 300},
                                           ResizeCase{"window", {"--window"}, 400, 300},
                                           ResizeCase{
                                               "full screen taller only", {"/s"}, kWidth, 300},
                                           ResizeCase{"window of its own aspect taller only",
                                                      {"--window", "--aspect", "window"},
                                                      kWidth,
                                                      300}));

TEST_F(WaylandRun, TheDesktopIsBackBeforeTheSettingsAreWritten) {
    const std::string original = largeStore("REGEDIT4\n", 500000);
    config.writeStore(original);
    const ino_t loaded = inodeOf(config.storeFile());
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    ASSERT_TRUE(desktopBack()) << "the saver's surface stayed";
    // The store is written back by renaming a new file over it.
    EXPECT_EQ(inodeOf(config.storeFile()), loaded) << "the surface stayed until the write-back";
    expectCleanEnd(*saver);
    EXPECT_NE(inodeOf(config.storeFile()), loaded) << "the run wrote nothing back";
    const std::optional<std::string> written = config.readStore();
    ASSERT_TRUE(written.has_value());
    const std::string others = otherProgramsKey(original);
    EXPECT_NE(written->find(others), std::string::npos) << "another program's values were lost";
}

TEST_F(WaylandRun, SwayidleStartsTheSaverAfterASecondWithoutInput) {
    TemporaryFile shot(".png");
    // swayidle runs its command through sh, so the saver's command line is one word, as in a
    // user's configuration; exec leaves swayidle as the process the test ends.
    auto swayidle = start({"/s", "--frames", "30", "--screenshot", shot.path()},
                          {"sh", "-c", "exec swayidle timeout 1 \"$0 $*\""});
    RgbPicture frame;
    bool shotWritten = false;
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (!(shotWritten = pictureLoadFile(shot.path(), frame)) && swayidle->running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    const bool idleRan = swayidle->running();
    swayidle->signal(SIGTERM);
    ASSERT_TRUE(swayidle->waitForExit(kHangLimit)) << "swayidle did not end";
    ASSERT_TRUE(idleRan) << "swayidle ended by itself:\n" << swayidle->errorOutput();
    ASSERT_TRUE(shotWritten) << "no saver ran:\n" << swayidle->errorOutput();
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    EXPECT_FALSE(frame.uniform()) << "nothing drawn";
    // The saver ends after its frames and takes its surface with it.
    EXPECT_TRUE(desktopBack()) << "the saver's surface stayed";
}

TEST_F(WaylandRun, WhatOnlyX11CanDoIsRefused) {
    const std::vector<std::vector<std::string>> commands = {
        {"--window-id", "0x200001"}, {"--root"}, {"/p", "12345"}};
    for (const auto& arguments : commands) {
        SCOPED_TRACE(arguments.front());
        auto saver = start(arguments);
        ASSERT_TRUE(saver->waitForExit(kHangLimit));
        EXPECT_EQ(saver->exitCode(), 1);
        const std::string error = saver->errorOutput();
        EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
        EXPECT_NE(error.find(arguments.front() + " is X11 (XScreenSaver) only"), std::string::npos)
            << error;
    }
}

TEST_F(WaylandRun, AnOutputThatIsNotThereIsOneLine) {
    auto saver = start({"/s"}, {"env", "QUORVANE_WAYLAND_OUTPUT=DP-9\x1b"});
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 1);
    const std::string error = saver->errorOutput();
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_NE(error.find("no output named"), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << "the name's control character unescaped";
}

TEST_F(WaylandRun, TheCompositorsEndEndsTheRunWithOneLine) {
    auto saver = start({"/s"});
    ASSERT_TRUE(saverShown()) << saver->errorOutput();
    sway.command("exit");
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "the run did not end";
    EXPECT_EQ(saver->exitCode(), 1);
    const std::string error = saver->errorOutput();
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_NE(error.find("Wayland compositor"), std::string::npos) << error;
}

} // namespace
