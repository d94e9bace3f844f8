// SPDX-License-Identifier: MIT
// The command line of a run in a window of its own and of the settings given for one run:
// --window and run options without a mode, -h, the optional window id of /a, --preset and one
// option per setting, with the values each accepts.
#include "parse_arguments.h"
#include "platform/scrnsave/command_line.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using M = ScrnsaveMode;

// Checks which mode a run gets and which settings and file paths it carries. Two tables drive
// parameterised tests, RunModeTest for the mode and SettingOptionTest for single settings, and
// plain tests cover hosted windows, pacing, paths and the order of presets. The last two tests
// print the help text into memory and read it back, so that the help, the settings table and the
// parser are held to one another. Every test parses through parseArguments and shares only
// constant tables with the others.
struct ModeCase {
    const char* name;
    std::vector<const char*> arguments;
    bool ok;
    ScrnsaveMode mode;
};

// Found by GoogleTest through the namespace of ModeCase, and used to show a failing row by name.
void PrintTo(const ModeCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// A run option without a mode starts a windowed run, while no arguments at all mean configure. A
// mode given explicitly wins over that default: "/c --fps" stays configure. Daemonizing is
// accepted for full screen and for a window of the run's own, and refused with /p, --window-id and
// --root, where another program's window is drawn in. --window beside a mode letter is refused,
// but --help still wins over it. The lone "-" after --y4m is a value, not an option.
const ModeCase kModeCases[] = {
    {"window", {"--window"}, true, M::windowed},
    {"window_one_dash", {"-window"}, true, M::windowed},
    {"fps_alone", {"--fps"}, true, M::windowed},
    {"fps_log_alone", {"--fps-log"}, true, M::windowed},
    {"delay_alone", {"--delay", "20000"}, true, M::windowed},
    {"max_fps_alone", {"--max-fps", "30"}, true, M::windowed},
    {"unpaced_alone", {"--unpaced"}, true, M::windowed},
    {"daemonize_full_screen", {"/s", "-f"}, true, M::fullScreen},
    {"daemonize_long", {"--daemonize", "/s"}, true, M::fullScreen},
    {"daemonize_window", {"--window", "-f"}, true, M::windowed},
    {"daemonize_preview", {"/p", "12", "-f"}, false, M::configure},
    {"daemonize_window_id", {"--window-id", "9", "-f"}, false, M::configure},
    {"daemonize_root", {"--root", "--daemonize"}, false, M::configure},
    {"daemonize_with_value", {"-f=1", "/s"}, false, M::configure},
    {"frames_alone", {"--frames", "10"}, true, M::windowed},
    {"screenshot_alone", {"--screenshot", "x.png"}, true, M::windowed},
    {"y4m_alone", {"--y4m", "-"}, true, M::windowed},
    {"desktop_alone", {"--desktop", "x.jpg"}, true, M::windowed},
    {"y4m_empty", {"/s", "--y4m="}, false, M::configure},
    {"desktop_empty", {"/s", "--desktop="}, false, M::configure},
    {"seed_alone", {"--seed", "3"}, true, M::windowed},
    {"preset_alone", {"--preset", "Wave2"}, true, M::windowed},
    {"setting_alone", {"--no-trails"}, true, M::windowed},
    {"window_with_options", {"--frames", "5", "--window", "--seed", "1"}, true, M::windowed},
    {"nothing", {}, true, M::configure},
    {"configure_with_option", {"/c", "--fps"}, true, M::configure},
    {"long_configure_with_option", {"--fps", "--configure"}, true, M::configure},
    {"full_screen_with_option", {"--fps", "/s"}, true, M::fullScreen},
    {"preview_with_option", {"/p", "12", "--preset", "Explode1"}, true, M::preview},
    {"help_wins_over_window", {"--window", "--help"}, true, M::help},
    {"dash_h", {"-h"}, true, M::help},
    {"password_id", {"/a", "12"}, true, M::passwordChange},
    {"password_joined_id", {"/a:0x1f"}, true, M::passwordChange},
    {"window_and_letter", {"--window", "/s"}, false, M::configure},
    {"letter_and_window", {"/p", "5", "-window"}, false, M::configure},
    {"window_with_value", {"--window=1"}, false, M::configure},
    {"password_word", {"/abc"}, false, M::configure},
    {"about", {"--about"}, false, M::configure},
    {"password_bad_id_joined", {"-a 12x"}, false, M::configure},
    {"password_bad_id_after", {"/a", "12x"}, false, M::configure},
};

class RunModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(RunModeTest, ReadsTheMode) {
    const ModeCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    // Ends the test when the outcome differs, since the branches below read different halves of
    // the result.
    ASSERT_EQ(parse.ok, testCase.ok) << parse.error;
    if (!testCase.ok) {
        EXPECT_EQ(parse.error.find('\n'), std::string::npos);
        return;
    }
    EXPECT_EQ(parse.command.mode, testCase.mode);
    // Mode and flag have to agree in both directions, so a full-screen run with --fps must not be
    // marked as windowed.
    EXPECT_EQ(parse.command.run.windowed, testCase.mode == M::windowed);
}

// Hosted runs keep their window whatever the run options: they draw where the host says.
TEST(RunModeHosted, OptionsWithAHostedWindowStartNoWindowOfTheirOwn) {
    // The same --fps and --seed that start a window when given alone must not do so beside a
    // host's window.
    for (const std::vector<const char*>& arguments : std::vector<std::vector<const char*>>{
             {"--root", "--fps"}, {"--window-id", "9", "--seed", "2"}}) {
        const ScrnsaveParse parse = parseArguments(arguments);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_FALSE(parse.command.run.windowed) << arguments.front();
    }
}

TEST(RunPacingOptions, UnpacedAndDaemonizeAreReadIntoTheRun) {
    // The plain run comes first to show that both flags are off by default; without it, flags
    // stuck at true would pass the second half.
    const ScrnsaveParse plain = parseArguments({"/s"});
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_FALSE(plain.command.run.pacing.unpaced);
    EXPECT_FALSE(plain.command.run.daemonize);
    const ScrnsaveParse both = parseArguments({"/s", "--unpaced", "-f"});
    ASSERT_TRUE(both.ok) << both.error;
    EXPECT_TRUE(both.command.run.pacing.unpaced);
    // --unpaced has to count as pacing given by the user, although it carries no number.
    EXPECT_TRUE(both.command.run.pacingGiven) << "XScreenSaver's pause would hold it back";
    EXPECT_TRUE(both.command.run.daemonize);
}

TEST(RunFiles, TheVideoAndTheDesktopPictureKeepTheirPaths) {
    // The three paths are given together, one joined with "=" and two as separate arguments, so a
    // path stored in another option's field shows up.
    const ScrnsaveParse parse =
        parseArguments({"/s", "--y4m=-", "--desktop", "photo.jpg", "--screenshot", "x.png"});
    ASSERT_TRUE(parse.ok) << parse.error;
    // The dash has to arrive unchanged as the path and not be taken for an option or dropped.
    EXPECT_EQ(parse.command.run.y4mPath, "-");
    EXPECT_EQ(parse.command.run.desktopPath, "photo.jpg");
    EXPECT_EQ(parse.command.run.screenshotPath, "x.png");
}

// One row for an option that sets a single setting. The field pointer also says whether the row is
// accepted, so there is no separate ok column, and value is read only when field is set.
struct SettingCase {
    const char* name;
    std::vector<const char*> arguments;
    const char* field; // nullptr when the command line is refused
    // Wider than the 32-bit numbers being tested, so both ends of their range can be written down
    // exactly.
    std::int64_t value;
};

// Keeps failure output to the row's name; it must stay beside SettingCase for GoogleTest to find
// it.
void PrintTo(const SettingCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The field column holds the name in settingFields, which can differ from the option's spelling:
// --xy-gouraud and --no-xy-goraud both set xyGoraud. A flag stores 1, or 0 with the "no-" prefix,
// and takes no value. Mode accepts a name or a number, so Wave3 gives 3. Whole numbers end at
// 2147483647, and one more is refused. Only some settings go below zero: --rot-x0 takes -10, but
// --gen-children refuses -1.
const SettingCase kSettingCases[] = {
    {"x_div", {"--x-div", "30"}, "x_div", 30},
    {"y_div_equals", {"--y-div=0"}, "y_div", 0},
    {"size_x", {"-xy-size-x", "7"}, "xySizeX", 7},
    {"frequency", {"--xy-frequency2", "2147483647"}, "xyFrequency2", 2147483647},
    {"priority", {"--priority", "5"}, "Priority", 5},
    {"mode_name", {"--mode", "Wave3"}, "Mode", 3},
    {"mode_explode", {"--mode", "explode"}, "Mode", 0},
    {"mode_fourth", {"--mode", "4"}, "Mode", 4},
    {"children", {"--gen-children", "0"}, "genChildren", 0},
    {"trails_on", {"--trails"}, "useTrails", 1},
    {"trails_off", {"--no-trails"}, "useTrails", 0},
    {"linear", {"--linear"}, "useLinear", 1},
    {"movement_off", {"--no-movement"}, "enableMovement", 0},
    {"smooth", {"--no-xy-goraud"}, "xyGoraud", 0},
    {"gouraud", {"--xy-gouraud"}, "xyGoraud", 1},
    {"no_gouraud", {"--no-xy-gouraud"}, "xyGoraud", 0},
    {"texture", {"--screen-texture-height", "2048"}, "screenTextureHeight", 2048},
    {"rotation", {"--rot-z1", "100"}, "rotZ1", 100},
    {"zoom", {"--zoom0", "13"}, "zoom0", 13},
    // A float takes every whole number the store holds for it, as a signed 32-bit number.
    {"negative_rotation", {"--rot-x0", "-10"}, "rotX0", -10},
    {"negative_equals", {"--xy-amplitude=-1"}, "xyAmplitude", -1},
    {"lowest_stored", {"--zoom1", "-2147483648"}, "zoom1", -2147483648LL},
    {"mode_beyond", {"--mode", "5"}, nullptr, 0},
    {"mode_unknown", {"--mode", "wave4"}, nullptr, 0},
    {"priority_beyond", {"--priority", "6"}, nullptr, 0},
    {"fraction", {"--x-div", "1.5"}, nullptr, 0},
    {"below_lowest_stored", {"--rot-x0", "-2147483649"}, nullptr, 0},
    {"sign_alone", {"--rot-y1", "-"}, nullptr, 0},
    {"plus_sign", {"--rot-y1", "+5"}, nullptr, 0},
    {"negative_children", {"--gen-children", "-1"}, nullptr, 0},
    {"negative_priority", {"--priority", "-1"}, nullptr, 0},
    {"negative_texture", {"--screen-texture-width", "-128"}, nullptr, 0},
    {"negative_mode", {"--mode", "-1"}, nullptr, 0},
    {"too_big", {"--zoom1", "2147483648"}, nullptr, 0},
    {"missing", {"--x-div"}, nullptr, 0},
    {"flag_with_value", {"--trails=0"}, nullptr, 0},
    {"number_negated", {"--no-zoom0"}, nullptr, 0},
    {"texture_not_offered", {"--screen-texture-width", "100"}, nullptr, 0},
    {"preset_unknown", {"--preset", "Wave5"}, nullptr, 0},
    {"preset_missing", {"--preset"}, nullptr, 0},
};

// Separate from RunModeTest because a parameterised suite has one parameter type, and the two
// tables have different row types.
class SettingOptionTest : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingOptionTest, SetsOneSettingForTheRun) {
    const SettingCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    // A null field stands for an expected refusal, so this one comparison covers both kinds of
    // row.
    ASSERT_EQ(parse.ok, testCase.field != nullptr) << parse.error;
    if (testCase.field == nullptr) {
        const std::string option = testCase.arguments.front();
        // The message has to name the option without its value. For "--trails=0" the search is for
        // "--trails"; where there is no "=", find returns npos and substr keeps the whole
        // argument.
        EXPECT_NE(parse.error.find(option.substr(0, option.find('='))), std::string::npos)
            << parse.error;
        EXPECT_EQ(parse.error.find('\n'), std::string::npos);
        return;
    }
    // Exactly one entry: the option must not bring other settings along. The assertion also
    // protects the call to front below, which is undefined on an empty vector.
    ASSERT_EQ(parse.command.run.settings.size(), 1u);
    const RunSetting& setting = parse.command.run.settings.front();
    // An entry is either a preset or a single setting, and an empty preset name marks the second
    // kind.
    EXPECT_TRUE(setting.preset.empty());
    // Has to come before the next line, which uses the index to read settingFields.
    ASSERT_LT(setting.index, settingCount);
    EXPECT_STREQ(settingFields[setting.index].name, testCase.field);
    EXPECT_EQ(setting.value, testCase.value);
}

std::string caseName(const testing::TestParamInfo<SettingCase>& info) {
    return info.param.name;
}

// Serves the mode table, as caseName serves the settings table; each takes the parameter type of
// its own suite.
std::string modeCaseName(const testing::TestParamInfo<ModeCase>& info) {
    return info.param.name;
}

// Both suites can use the prefix Table, since the fixture's name follows it in the full test name.
INSTANTIATE_TEST_SUITE_P(Table, RunModeTest, testing::ValuesIn(kModeCases), modeCaseName);
INSTANTIATE_TEST_SUITE_P(Table, SettingOptionTest, testing::ValuesIn(kSettingCases), caseName);

TEST(PresetOption, TheNineButtonsByNameInOrder) {
    // Mixes upper and lower case, joined and separate values, and puts a single setting between
    // two presets, so that spelling and order are tested in one parse.
    const ScrnsaveParse parse =
        parseArguments({"--preset", "Defaults", "--preset", "explode1", "--preset=EXPLODE4",
                        "--x-div", "3", "--preset", "Wave4"});
    ASSERT_TRUE(parse.ok) << parse.error;
    const std::vector<RunSetting>& settings = parse.command.run.settings;
    // Repeated presets are all kept, none replacing an earlier one. The assertion guards the
    // indexing below.
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[0].preset, "Defaults");
    // The name is stored in its listed spelling, not as typed: "explode1" becomes "Explode1" and
    // "EXPLODE4" becomes "Explode4".
    EXPECT_EQ(settings[1].preset, "Explode1");
    EXPECT_EQ(settings[2].preset, "Explode4");
    // The single setting keeps its place as the fourth entry. If settings were gathered apart from
    // presets, the last preset could no longer override it, or would do so wrongly.
    EXPECT_STREQ(settingFields[settings[3].index].name, "x_div");
    EXPECT_EQ(settings[4].preset, "Wave4");
}

// --help lists an option for every setting, and that option sets that setting.
TEST(SettingOptionHelp, EverySettingHasAnOption) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    scrnsavePrintHelp(stream);
    // The stream has to be closed before text and size are read, because open_memstream brings
    // them up to date only on a flush or close. The buffer then belongs to the caller, who copies
    // it and frees it.
    std::fclose(stream);
    const std::string help(text, size);
    std::free(text);
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string field = settingFields[i].name;
        SCOPED_TRACE(field);
        // A fresh stream for each setting, so that every search starts at the top of the help
        // whatever the order of the rows.
        std::istringstream lines(help);
        std::string line;
        std::string option;
        while (option.empty() && std::getline(lines, line)) {
            // A line counts only when the option and the field's name stand on it together, so the
            // help must not wrap between them.
            const std::size_t dashes = line.find("--");
            // The space before the name and the colon after it keep a field from matching inside a
            // longer word.
            const std::size_t named = line.find(" " + field + ":");
            const std::size_t flag = line.find("turn " + field + " ");
            if (dashes != std::string::npos &&
                (named != std::string::npos || flag != std::string::npos))
                option = line.substr(dashes, line.find_first_of(" ,", dashes) - dashes);
        }
        ASSERT_FALSE(option.empty()) << help;
        // A flag is passed alone, because a value after it would be refused. The texture sizes get
        // 256, as they accept only the sizes on offer; the other settings get 1.
        const bool isFlag = settingFields[i].kind == SettingKind::Flag;
        const ScrnsaveParse parse =
            isFlag ? parseArguments({option.c_str()})
                   : parseArguments({option.c_str(),
                                     field == "screenTextureWidth" || field == "screenTextureHeight"
                                         ? "256"
                                         : "1"});
        ASSERT_TRUE(parse.ok) << option << ": " << parse.error;
        ASSERT_EQ(parse.command.run.settings.size(), 1u);
        // Compares positions in settingFields, so an option whose help names one field but which
        // sets another fails here.
        EXPECT_EQ(parse.command.run.settings.front().index, i) << option;
    }
}

// Each option's text starts in one column, at least two spaces after the longest option.
TEST(SettingOptionHelp, EveryOptionsTextStartsInOneColumn) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    scrnsavePrintHelp(stream);
    std::fclose(stream);
    // The stream works on its own copy of the text, which is why the buffer can be freed right
    // after.
    std::istringstream lines(std::string(text, size));
    std::free(text);
    // Zero means that no row has been measured yet. It cannot be a real column, because each
    // measured row begins with two spaces and dashes.
    std::size_t column = 0;
    for (std::string line; std::getline(lines, line);) {
        // Leaves out the usage line, the rows of mode letters and the wrapped lines of longer
        // texts, none of which begin with two spaces and two dashes.
        if (line.rfind("  --", 0) != 0)
            continue;
        SCOPED_TRACE(line);
        // The search starts past the indent, which is itself two spaces and would otherwise be
        // found first. A single space, as between an option and its value name, does not end the
        // option part.
        const std::size_t gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << "no gap before the text";
        const std::size_t start = line.find_first_not_of(' ', gap);
        ASSERT_NE(start, std::string::npos);
        // The first row sets the column and every later row is held to it, so the test needs no
        // fixed width.
        if (column == 0)
            column = start;
        EXPECT_EQ(start, column);
    }
    // Without this check, a help text with no matching rows would skip the whole loop and pass.
    EXPECT_NE(column, 0u) << "no option rows";
}

} // namespace
