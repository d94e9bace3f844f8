// SPDX-License-Identifier: MIT
// The command-line table: the screen-saver letters in their spellings, the XScreenSaver options,
// the options for tests, and what cannot be served.
#include "parse_arguments.h"
#include "platform/scrnsave/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses argument lists through parseArguments and compares each result with a row of expected
// values. The rows of kCases become the parameters of CommandLineTest, one test per row, and
// caseName turns a row's first column into the test's name. An accepted row has its mode, both
// window ids, the root flag, the frame limit and the screenshot path compared. A refused row needs
// only a one-line error message, so its columns after ok are never read. No state is shared
// between rows: each test parses its own arguments afresh.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> arguments;
    bool ok;
    ScrnsaveMode mode;
    unsigned long windowId;
    unsigned long hostWindowId;
    bool root;
    unsigned long frameLimit;
    const char* screenshot;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CommandLineCase. A failing row is then printed by its name instead of as a dump of bytes.
void PrintTo(const CommandLineCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

using M = ScrnsaveMode;

// Rows are filled by position, so a field added to or moved in the struct shifts every row. The id
// of a mode letter goes to windowId and that of --window-id to hostWindowId: "/s --window-id 9"
// expects 0 and 9. Ids are decimal or hexadecimal, so 0X2a is 42; zero, signs, trailing letters
// and 0x100000000, one more than 32 bits hold, are refused. The id after /a is accepted but leaves
// windowId 0.
const CommandLineCase kCases[] = {
    {"nothing", {}, true, M::configure, 0, 0, false, 0, ""},
    {"slash_s", {"/s"}, true, M::fullScreen, 0, 0, false, 0, ""},
    {"upper_s", {"/S"}, true, M::fullScreen, 0, 0, false, 0, ""},
    {"dash_s", {"-s"}, true, M::fullScreen, 0, 0, false, 0, ""},
    {"bare_s", {"s"}, true, M::fullScreen, 0, 0, false, 0, ""},
    {"blanks_before", {"  /s"}, true, M::fullScreen, 0, 0, false, 0, ""},
    {"preview_decimal", {"/p", "4194305"}, true, M::preview, 4194305, 0, false, 0, ""},
    {"preview_hex", {"/P", "0x400001"}, true, M::preview, 0x400001, 0, false, 0, ""},
    {"preview_l", {"-l", "0X2a"}, true, M::preview, 42, 0, false, 0, ""},
    {"preview_joined", {"/p:77"}, true, M::preview, 77, 0, false, 0, ""},
    {"configure", {"/c"}, true, M::configure, 0, 0, false, 0, ""},
    {"configure_owner", {"/c:1234"}, true, M::configure, 1234, 0, false, 0, ""},
    {"configure_upper", {"-C"}, true, M::configure, 0, 0, false, 0, ""},
    {"password", {"/a", "1234"}, true, M::passwordChange, 0, 0, false, 0, ""},
    {"password_alone", {"/A"}, true, M::passwordChange, 0, 0, false, 0, ""},
    {"window_id", {"--window-id", "0x1e00007"}, true, M::configure, 0, 0x1e00007, false, 0, ""},
    {"window_id_one_dash",
     {"-window-id", "31457287"},
     true,
     M::configure,
     0,
     31457287,
     false,
     0,
     ""},
    {"window_id_equals", {"--window-id=0x10"}, true, M::configure, 0, 16, false, 0, ""},
    {"window_id_with_s", {"/s", "--window-id", "9"}, true, M::fullScreen, 0, 9, false, 0, ""},
    {"root", {"-root"}, true, M::configure, 0, 0, true, 0, ""},
    {"root_two_dashes", {"--root"}, true, M::configure, 0, 0, true, 0, ""},
    {"frames_screenshot",
     {"/s", "--frames", "5", "--screenshot", "x.png"},
     true,
     M::fullScreen,
     0,
     0,
     false,
     5,
     "x.png"},
    {"frames_equals", {"--frames=12", "/s"}, true, M::fullScreen, 0, 0, false, 12, ""},
    {"help", {"--help"}, true, M::help, 0, 0, false, 0, ""},
    {"help_after_s", {"/s", "-help"}, true, M::help, 0, 0, false, 0, ""},
    {"version", {"--version"}, true, M::version, 0, 0, false, 0, ""},
    {"unknown_letter", {"/x"}, false, M::configure, 0, 0, false, 0, ""},
    {"unknown_option", {"--fullscreen"}, false, M::configure, 0, 0, false, 0, ""},
    {"s_with_garbage", {"/sx"}, false, M::configure, 0, 0, false, 0, ""},
    {"only_slash", {"/"}, false, M::configure, 0, 0, false, 0, ""},
    {"two_letters", {"/s", "/p", "5"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_without_id", {"/p"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_bad_id", {"/p", "window"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_zero", {"/p", "0"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_negative", {"/p", "-5"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_trailing", {"/p", "12abc"}, false, M::configure, 0, 0, false, 0, ""},
    {"preview_too_big", {"/p", "0x100000000"}, false, M::configure, 0, 0, false, 0, ""},
    {"configure_bad_owner", {"/c:owner"}, false, M::configure, 0, 0, false, 0, ""},
    {"window_id_missing", {"--window-id"}, false, M::configure, 0, 0, false, 0, ""},
    {"window_id_empty_hex", {"--window-id", "0x"}, false, M::configure, 0, 0, false, 0, ""},
    {"frames_zero", {"/s", "--frames", "0"}, false, M::configure, 0, 0, false, 0, ""},
    {"frames_negative", {"/s", "--frames", "-3"}, false, M::configure, 0, 0, false, 0, ""},
    {"frames_text", {"/s", "--frames", "many"}, false, M::configure, 0, 0, false, 0, ""},
    {"frames_missing", {"/s", "--frames"}, false, M::configure, 0, 0, false, 0, ""},
    {"screenshot_empty", {"/s", "--screenshot="}, false, M::configure, 0, 0, false, 0, ""},
    {"root_with_value", {"--root=1"}, false, M::configure, 0, 0, false, 0, ""},
};

// Adds nothing to the base class; it exists to give the tests GetParam and a suite name to
// instantiate.
class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsTheCommand) {
    const CommandLineCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    // An assertion, not an expectation: when the outcome is the wrong one, the command below means
    // nothing and the test stops here, showing the parser's message.
    ASSERT_EQ(parse.ok, testCase.ok) << parse.error;
    if (!testCase.ok) {
        EXPECT_FALSE(parse.error.empty());
        // The message has to stay a single line, without even a closing line end.
        EXPECT_EQ(parse.error.find('\n'), std::string::npos);
        return;
    }
    EXPECT_EQ(parse.command.mode, testCase.mode);
    EXPECT_EQ(parse.command.windowId, testCase.windowId);
    // Checked apart from windowId, so that an id stored in the wrong one of the two fields fails.
    EXPECT_EQ(parse.command.run.hostWindowId, testCase.hostWindowId);
    EXPECT_EQ(parse.command.run.root, testCase.root);
    EXPECT_EQ(parse.command.run.frameLimit, testCase.frameLimit);
    EXPECT_EQ(parse.command.run.screenshotPath, testCase.screenshot);
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique,
// which binds the first column of the table.
std::string caseName(const testing::TestParamInfo<CommandLineCase>& info) {
    return info.param.name;
}

// Without this line no row would run. The tests are named like
// Table/CommandLineTest.ReadsTheCommand/slash_s, which a test filter can pick out.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, testing::ValuesIn(kCases), caseName);

} // namespace
