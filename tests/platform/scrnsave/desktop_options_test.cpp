// SPDX-License-Identifier: MIT
// The command-line options of a Linux desktop's saver: the frame pacing of XScreenSaver's hacks
// (--delay, --max-fps, --fps), --configure as /c, --register-xscreensaver and
// --unregister-xscreensaver.
#include "parse_arguments.h"
#include "platform/scrnsave/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how the pacing options and the long options that choose a mode are read, one test per row
// of desktopCases. Each row goes through parseArguments. An accepted row has its mode and the
// three pacing values compared; a refused row has only its error message looked at, so its later
// columns are never read. A pacing value that is not given is expected as 0 or false.
struct DesktopOptionCase {
    const char* name;
    std::vector<const char*> arguments;
    bool ok;
    ScrnsaveMode mode;
    unsigned long delay;
    unsigned long maxFps;
    bool fps;
};

// Has to share a namespace with DesktopOptionCase for GoogleTest to find it; a failure then shows
// the row's name.
void PrintTo(const DesktopOptionCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

using M = ScrnsaveMode;

// The limits are tested on both sides: a delay of 10000000 is accepted and 10000001 refused, a cap
// of 1000 is accepted and 1001 refused. Zero is valid for both options and reads the same as
// leaving them out. Help and version win over the register options, with --help tried before its
// rival and --version after it. With --root the mode stays configure, since the root flag and not
// the mode says where such a run draws.
const DesktopOptionCase desktopCases[] = {
    {"no_pacing", {"/s"}, true, M::fullScreen, 0, 0, false},
    {"delay", {"--root", "--delay", "20000"}, true, M::configure, 20000, 0, false},
    {"delay_one_dash_equals", {"-delay=0", "/s"}, true, M::fullScreen, 0, 0, false},
    {"delay_largest", {"/s", "--delay", "10000000"}, true, M::fullScreen, 10000000, 0, false},
    {"max_fps", {"/s", "--max-fps", "30"}, true, M::fullScreen, 0, 30, false},
    {"max_fps_zero_is_no_cap", {"/s", "--max-fps=0"}, true, M::fullScreen, 0, 0, false},
    {"fps", {"--root", "-fps"}, true, M::configure, 0, 0, true},
    {"all_three",
     {"/s", "--fps", "--delay", "5", "--max-fps", "1000"},
     true,
     M::fullScreen,
     5,
     1000,
     true},
    {"configure", {"--configure"}, true, M::configure, 0, 0, false},
    {"configure_one_dash", {"-configure"}, true, M::configure, 0, 0, false},
    {"register", {"--register-xscreensaver"}, true, M::registerXScreenSaver, 0, 0, false},
    {"help_wins_over_register", {"--help", "--register-xscreensaver"}, true, M::help, 0, 0, false},
    {"unregister", {"--unregister-xscreensaver"}, true, M::unregisterXScreenSaver, 0, 0, false},
    {"version_wins_over_unregister",
     {"-unregister-xscreensaver", "--version"},
     true,
     M::version,
     0,
     0,
     false},
    {"delay_too_long", {"/s", "--delay", "10000001"}, false, M::configure, 0, 0, false},
    {"delay_negative", {"/s", "--delay", "-1"}, false, M::configure, 0, 0, false},
    {"delay_text", {"/s", "--delay", "fast"}, false, M::configure, 0, 0, false},
    {"delay_missing", {"/s", "--delay"}, false, M::configure, 0, 0, false},
    {"max_fps_too_high", {"/s", "--max-fps", "1001"}, false, M::configure, 0, 0, false},
    {"max_fps_fraction", {"/s", "--max-fps", "29.97"}, false, M::configure, 0, 0, false},
    {"max_fps_huge",
     {"/s", "--max-fps", "99999999999999999999999"},
     false,
     M::configure,
     0,
     0,
     false},
    {"fps_with_value", {"/s", "--fps=60"}, false, M::configure, 0, 0, false},
};

class DesktopOptionTest : public testing::TestWithParam<DesktopOptionCase> {};

TEST_P(DesktopOptionTest, ReadsTheCommand) {
    const DesktopOptionCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    // Stops the test on a wrong outcome, before the command of a failed parse could be compared.
    ASSERT_EQ(parse.ok, testCase.ok) << parse.error;
    if (!testCase.ok) {
        // A refusal has to name an option in its two-dash form, so that the user can see which
        // argument was wrong.
        EXPECT_NE(parse.error.find("--"), std::string::npos) << parse.error;
        return;
    }
    EXPECT_EQ(parse.command.mode, testCase.mode);
    // All three pacing values are compared in each accepted row, so an option that also changes
    // its neighbour is caught.
    EXPECT_EQ(parse.command.run.pacing.delayMicroseconds, testCase.delay);
    EXPECT_EQ(parse.command.run.pacing.maxFramesPerSecond, testCase.maxFps);
    EXPECT_EQ(parse.command.run.pacing.showFramesPerSecond, testCase.fps);
}

// The row names become parts of test names and so must be unique and free of spaces and dashes.
std::string desktopCaseName(const testing::TestParamInfo<DesktopOptionCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, DesktopOptionTest, testing::ValuesIn(desktopCases),
                         desktopCaseName);

} // namespace
