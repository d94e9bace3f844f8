// SPDX-License-Identifier: MIT
// The real program's answers to what it cannot serve and to the options that print: a usage
// error is one line on stderr naming the argument and pointing at --help, exit code 255, outside
// text in it escaped; -h is --help; no X
// display under Wayland names XWayland; --fps draws only, --fps-log prints the rate; a run
// hosted by XScreenSaver without pacing of its own is capped.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::seconds kHangLimit{30};
// Differs from the 1 that a missing X server gives further down, so a test can tell a refused
// command line from a run that failed later.
constexpr int kUsageExit = 255;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Each bad command line, and what its line must name.
struct BadCommand {
    // Must hold at least one entry, because the test takes front() as its trace text. Each entry
    // reaches the program as one argument, so "-a 12x" is a single argument with a space in it.
    std::vector<std::string> arguments;
    // Looked for as a plain substring. Entries with inner quotes also demand that the program
    // quotes the text; for {"--preset", "Wave5"} the bare option name is enough.
    const char* named;
};

TEST(CommandLineRun, WhatCannotBeServedIsOneLineNamingTheArgumentAndExit255) {
    const std::vector<BadCommand> commands = {
        {{"/abc"}, "\"/abc\""},
        {{"--about"}, "\"--about\""},
        {{"-a 12x"}, "\"-a 12x\""},
        {{"/a12x"}, "\"/a12x\""},
        {{"--preset", "Wave5"}, "--preset"},
        {{"--mode", "wave4"}, "\"wave4\""},
        {{"--x-div", "ten"}, "--x-div"},
        {{"--x-div", "-2147483649"}, "\"-2147483649\""},
        {{"--gen-children", "-3"}, "--gen-children"},
        {{"--screen-texture-width", "300"}, "\"300\""},
        {{"--priority", "6"}, "--priority"},
        {{"--trails=1"}, "--trails"},
        {{"--no-x-div"}, "\"--no-x-div\""},
        {{"--window", "/s"}, "\"/s\""},
        {{"/s", "--window"}, "\"--window\""},
        {{"--frames"}, "--frames"},
    };
    for (const BadCommand& command : commands) {
        SCOPED_TRACE(command.arguments.front());
        // Without DISPLAY the refusal has to come from reading the arguments alone, before an X
        // server is needed.
        SaverProcess saver(command.arguments, {{"DISPLAY", std::nullopt}});
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), kUsageExit);
        const std::string printed = saver.errorOutput();
        // Together with the check of the ending below, this makes the single newline the last
        // character printed.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        // With a start position of 0, rfind can match only at index 0, so this is a prefix check.
        EXPECT_EQ(printed.rfind("quorvane: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(command.named), std::string::npos) << printed;
        const std::string pointer = "; see 'quorvane --help'\n";
        // Guards the subtraction below: sizes are unsigned, so 10 printed characters minus the 24
        // of the pointer would wrap round and substr would throw.
        ASSERT_GE(printed.size(), pointer.size());
        EXPECT_EQ(printed.substr(printed.size() - pointer.size()), pointer) << printed;
    }
}

TEST(CommandLineRun, ControlCharactersOfAnArgumentAreEscapedOnOneLine) {
    // The argument holds a real newline, escape character and tab. Printed raw, the newline would
    // break the one-line rule and the escape sequence would recolour a terminal.
    SaverProcess saver({"/x\n\x1b[31mred\tend"}, {{"DISPLAY", std::nullopt}});
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), kUsageExit);
    const std::string printed = saver.errorOutput();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    EXPECT_EQ(printed.find('\t'), std::string::npos);
    // The raw string keeps its backslashes, so this looks for a backslash followed by n, not for a
    // newline.
    EXPECT_NE(printed.find(R"("/x\n\x1b[31mred\tend")"), std::string::npos) << printed;
}

TEST(CommandLineRun, DashHIsHelp) {
    SaverProcess help({"--help"});
    SaverProcess h({"-h"});
    ASSERT_TRUE(help.waitForExit(kHangLimit));
    ASSERT_TRUE(h.waitForExit(kHangLimit));
    EXPECT_EQ(h.exitCode(), 0);
    EXPECT_EQ(h.standardOutput(), help.standardOutput());
    // Two empty outputs would also be equal, so one known option must appear in the text.
    EXPECT_NE(h.standardOutput().find("--preset NAME"), std::string::npos);
}

TEST(CommandLineRun, WithoutAnXDisplayUnderWaylandTheMessageNamesXWayland) {
    for (const char* mode : {"/s", "--window"}) {
        SCOPED_TRACE(mode);
        SaverProcess saver({mode}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-0"}});
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 1);
        const std::string printed = saver.errorOutput();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("X server"), std::string::npos) << printed;
        EXPECT_NE(printed.find("XWayland"), std::string::npos) << printed;
    }
    // The counter-case: WAYLAND_DISPLAY is removed explicitly, since the tests may themselves be
    // started from a Wayland session that sets it.
    SaverProcess plain({"/s"}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    ASSERT_TRUE(plain.waitForExit(kHangLimit));
    EXPECT_EQ(plain.errorOutput().find("XWayland"), std::string::npos) << "not under Wayland";
}

// Each test gets a fresh server and configuration home. There is no SetUp here, so a test has to
// check server.started() itself before it relies on the display.
class PacedRun : public ::testing::Test {
  protected:
    // Returns a new map on each call, which a test may change for one run. XSCREENSAVER_WINDOW is
    // removed so that a value from the surrounding session cannot reach the program.
    std::map<std::string, std::optional<std::string>> environment() const {
        return {{"DISPLAY", server.display()},
                {"XDG_CONFIG_HOME", config.path()},
                {"XSCREENSAVER_WINDOW", std::nullopt}};
    }

    XvfbServer server{kScreenWidth, kScreenHeight};
    TempConfigHome config;
};

// The rates that --fps-log printed.
std::vector<double> printedRates(const std::string& printed) {
    // Matches a whole line with exactly one decimal: "quorvane: 19.9 fps" yields 19.9, and text of
    // another shape is skipped.
    const std::regex line(R"re(quorvane: ([0-9]+\.[0-9]) fps\n)re");
    std::vector<double> rates;
    for (std::sregex_iterator at(printed.begin(), printed.end(), line), end; at != end; ++at)
        rates.push_back(std::stod((*at)[1]));
    return rates;
}

TEST_F(PacedRun, TheRateIsDrawnWithoutALogLineUnlessAskedFor) {
    ASSERT_TRUE(server.started());
    // 30 frames at 20 a second last more than a second, whatever the machine.
    SaverProcess drawn({"/s", "--fps", "--max-fps", "20", "--frames", "30"}, environment());
    ASSERT_TRUE(drawn.waitForExit(kHangLimit));
    EXPECT_EQ(drawn.exitCode(), 0);
    // Compared with the empty string, so any other warning on stderr fails the test too.
    EXPECT_EQ(drawn.errorOutput(), "");
    SaverProcess logged({"/s", "--fps-log", "--max-fps", "20", "--frames", "30"}, environment());
    ASSERT_TRUE(logged.waitForExit(kHangLimit));
    EXPECT_FALSE(printedRates(logged.errorOutput()).empty()) << logged.errorOutput();
}

TEST_F(PacedRun, UnderXScreenSaverAFrameCapHoldsUnlessPacingIsGiven) {
    ASSERT_TRUE(server.started());
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    // An X server by default destroys a client's windows when its connection closes, so display
    // has to stay open until both runs have ended.
    const Window host = createHostWindow(display, kScreenWidth / 2, kScreenHeight / 2);
    // The cap, 20 ms a frame, lets no second hold more than 50 frames and a little.
    constexpr double kHighestRate = 52;
    // The environment here holds only what differs from the fixture's. The cases are not const,
    // because the loop appends the common options to their arguments.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::optional<std::string>> environment;
    } cases[] = {
        {"--window-id", {"--window-id", std::to_string(host)}, {}},
        {"XSCREENSAVER_WINDOW", {"--root"}, {{"XSCREENSAVER_WINDOW", std::to_string(host)}}},
    };
    for (Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::map<std::string, std::optional<std::string>> variables = environment();
        // Assignment replaces the fixture's entry, so the second case turns the removed
        // XSCREENSAVER_WINDOW into the host's ID.
        for (const auto& [name, value] : testCase.environment)
            variables[name] = value;
        // At 20 ms a frame, 80 frames last about 1.6 seconds, long enough for a rate over one
        // second to be printed.
        testCase.arguments.insert(testCase.arguments.end(), {"--fps-log", "--frames", "80"});
        SaverProcess saver(testCase.arguments, variables);
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        const std::vector<double> rates = printedRates(saver.errorOutput());
        // Without this check an empty list would pass, as the loop below would compare nothing.
        EXPECT_FALSE(rates.empty()) << saver.errorOutput();
        for (const double rate : rates)
            EXPECT_LE(rate, kHighestRate) << saver.errorOutput();
    }
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}

} // namespace
