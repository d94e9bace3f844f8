// SPDX-License-Identifier: MIT
// The headless window system, run as users run it: with no X server and no compositor in the
// environment, QUORVANE_PLATFORM=headless draws the frames it is asked for at the size it is
// given, and refuses in one line what it cannot serve; without it, a run with no display still
// says so in one line.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/temp_config_home.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two parameterized suites run the real program as a child process, each test with a settings
// folder of its own and the environment from withoutDisplay. HeadlessSize lets a run finish and
// decodes its screenshot; HeadlessRefusal expects exit code 1 and a single line on stderr. Both
// read the settings store as evidence: present after a run that took place, absent after one that
// was refused.
constexpr std::chrono::seconds kHangLimit{60};

using Environment = std::map<std::string, std::optional<std::string>>;

// A platform of nullopt stands for a run where no window system was chosen, which NoDisplayChosen
// needs.
Environment withoutDisplay(const TempConfigHome& config, std::optional<std::string> platform) {
    return {{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"XDG_CONFIG_HOME", config.path()},
            {"QUORVANE_GL", std::nullopt},
            {"QUORVANE_PLATFORM", std::move(platform)},
            {"XSCREENSAVER_WINDOW", std::nullopt}};
}

struct SizeCase {
    const char* name;
    std::vector<std::string> arguments;
    int width;
    int height;
};

class HeadlessSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HeadlessSize, DrawsTheFramesAskedForWithNoDisplay) {
    TempConfigHome config;
    const std::string shot = config.path() + "/last.png";
    std::vector<std::string> arguments = GetParam().arguments;
    // The path lies in this test's temporary folder, so it cannot be part of the parameter table
    // and is appended here.
    arguments.insert(arguments.end(), {"--screenshot", shot});
    SaverProcess saver(arguments, withoutDisplay(config, "headless"));
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot, frame));
    EXPECT_EQ(frame.width, GetParam().width);
    EXPECT_EQ(frame.height, GetParam().height);
    // The right size alone would also fit a blank picture, so the frame must hold more than one
    // colour.
    EXPECT_FALSE(frame.uniform()) << "nothing was drawn";
    EXPECT_TRUE(config.readStore().has_value()) << "the run wrote no settings back";
}

// RunOptionsAlone leaves out /s, and Default leaves out --geometry, so it expects 1920 x 1080.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HeadlessSize,
    ::testing::Values(
        SizeCase{"Given", {"/s", "--frames", "30", "--geometry", "200x150"}, 200, 150},
        SizeCase{"RunOptionsAlone", {"--frames", "30", "--geometry", "160x100"}, 160, 100},
        SizeCase{"Default", {"/s", "--frames", "2"}, 1920, 1080}),
    [](const ::testing::TestParamInfo<SizeCase>& testCase) { return testCase.param.name; });

struct RefusalCase {
    const char* name;
    std::optional<std::string> platform;
    std::vector<std::string> arguments;
    const char* named; // what the line must name
};

class HeadlessRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HeadlessRefusal, IsOneLineAndExitOne) {
    TempConfigHome config;
    SaverProcess saver(GetParam().arguments, withoutDisplay(config, GetParam().platform));
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), 1);
    const std::string error = saver.errorOutput();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(error.rfind("quorvane: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    // The first newline must be the last character: in "quorvane: x\n", 12 characters long, it is
    // at 11. A second line would put it earlier. On empty output both sides are npos and compare
    // equal, so the prefix check above is what catches that.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_FALSE(config.readStore().has_value()) << "the run started";
}

// The cases about something other than the frame limit pass --frames 3, so that a missing limit
// cannot be what refuses them.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HeadlessRefusal,
    ::testing::Values(
        RefusalCase{"NoFrameLimit", "headless", {"/s"}, "--frames"},
        RefusalCase{"NoFrameLimitRunOptions", "headless", {"--seed", "3"}, "--frames"},
        RefusalCase{"Preview", "headless", {"/p", "0x200001", "--frames", "3"}, "/p"},
        RefusalCase{"WindowId", "headless", {"--window-id", "0x200001", "--frames", "3"},
                    "--window-id"},
        RefusalCase{"Root", "headless", {"--root", "--frames", "3"}, "--root"},
        RefusalCase{"Window", "headless", {"--window", "--frames", "3"}, "--window"},
        RefusalCase{"UnreadableDesktop",
                    "headless",
                    {"/s", "--frames", "3", "--desktop", "/nonexistent/desktop.png"},
                    "--desktop \"/nonexistent/desktop.png\""},
        RefusalCase{"DesktopNotAPicture",
                    "headless",
                    {"/s", "--frames", "3", "--desktop", QUORVANE_SOURCE_DIR "/README.md"},
                    "--desktop"},
        RefusalCase{"UnwritableVideo",
                    "headless",
                    {"/s", "--frames", "3", "--y4m", "/nonexistent/run.y4m"},
                    "--y4m"},
        RefusalCase{"NoDisplayChosen", std::nullopt, {"/s", "--frames", "3"}, "DISPLAY"}),
    [](const ::testing::TestParamInfo<RefusalCase>& testCase) { return testCase.param.name; });

} // namespace
