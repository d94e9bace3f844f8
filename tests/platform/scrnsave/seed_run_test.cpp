// SPDX-License-Identifier: MIT
// --seed end to end in a private Xvfb: two runs given the same seed draw the same frames, two
// given different seeds send the pieces on different flights, and the option's value is checked.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "parse_arguments.h"
#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr std::chrono::seconds RunLimit{60};
// Far enough into an explosion that every piece has been sent on its way.
constexpr const char* FramesInFlight = "60";

const char* const explodeStore =
    "REGEDIT4\n\n"
    "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"Mode\"=dword:00000000\n";

class SeedRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        config.writeStore(explodeStore);
    }
    // The PNG bytes of the last frame of a run with --seed seed.
    std::string lastFrame(const std::string& seed) {
        const std::string shot = temp.path() + "/frame.png";
        std::remove(shot.c_str());
        SaverProcess saver({"/s", "--seed", seed, "--frames", FramesInFlight, "--screenshot", shot},
                           {{"DISPLAY", server.display()}, {"XSCREENSAVER_WINDOW", std::nullopt}});
        EXPECT_TRUE(saver.waitForExit(RunLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        return readFileBytes(shot);
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    TempConfigHome config;
    TempFolder temp{"quorvane-seed"};
};

TEST_F(SeedRun, SameSeedSameFramesOtherSeedOtherFlights) {
    const std::string first = lastFrame("7");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(lastFrame("7"), first);
    EXPECT_NE(lastFrame("8"), first);
}

struct SeedCase {
    const char* name;
    std::vector<const char*> arguments;
    bool ok;
    bool seeded;
    std::uint32_t seed;
};

void PrintTo(const SeedCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const SeedCase seedCases[] = {
    {"none", {"/s"}, true, false, 0},
    {"seed", {"/s", "--seed", "42"}, true, true, 42},
    {"zero", {"--seed=0", "/s"}, true, true, 0},
    {"largest", {"/s", "-seed", "4294967295"}, true, true, 4294967295u},
    {"too_large", {"/s", "--seed", "4294967296"}, false, false, 0},
    {"negative", {"/s", "--seed", "-1"}, false, false, 0},
    {"text", {"/s", "--seed", "seven"}, false, false, 0},
    {"missing", {"/s", "--seed"}, false, false, 0},
};

class SeedOptionTest : public testing::TestWithParam<SeedCase> {};

TEST_P(SeedOptionTest, ReadsTheSeed) {
    const SeedCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    ASSERT_EQ(parse.ok, testCase.ok) << parse.error;
    if (!testCase.ok) {
        EXPECT_NE(parse.error.find("--seed"), std::string::npos) << parse.error;
        return;
    }
    EXPECT_EQ(parse.command.run.seeded, testCase.seeded);
    EXPECT_EQ(parse.command.run.seed, testCase.seed);
}

std::string seedCaseName(const testing::TestParamInfo<SeedCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SeedOptionTest, testing::ValuesIn(seedCases), seedCaseName);

} // namespace
