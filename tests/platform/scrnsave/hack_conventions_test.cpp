// SPDX-License-Identifier: MIT
// What users type to an XScreenSaver hack, read as the hacks read it: -geometry and --geometry
// in X's spelling, -install, -visual with XScreenSaver's names or an id, --aspect, and
// --version; each alone starts a run in a window of its own, beside -root or a mode letter it
// leaves the run where that puts it, and what no hack accepts is a usage error.
#include "parse_arguments.h"
#include "platform/scrnsave/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using M = ScrnsaveMode;

// Checks the options an XScreenSaver hack takes, one test per row of kConventionCases, each parsed
// by parseArguments. An accepted row has its mode, its whole geometry and its aspect flag
// compared, and a refused row needs only a message without a line end. The windowed flag has no
// column, because the test derives it from the mode. Rows for -install and -visual prove that the
// option is accepted and which mode it leads to, not what becomes of its value.
struct ConventionCase {
    const char* name;
    std::vector<const char*> arguments;
    bool ok;
    ScrnsaveMode mode;
    RunGeometry geometry; // width, height, placed, x, y, fromRight, fromBottom
    bool windowAspect;
};

// Names the row in a failure message. GoogleTest looks it up through the namespace of
// ConventionCase, so the two belong together.
void PrintTo(const ConventionCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The geometry expected when no -geometry is given. Refused rows carry it too, though nothing
// compares it there.
const RunGeometry none{};

// Offsets are kept as distances, with a flag for the edge they are measured from: "=300x200-0-15"
// gives x 0 from the right and y 15 from the bottom. A signed number could not do this, as -0 and
// +0 would be one value but mean opposite edges. Sides run from 1 to 32767 and offsets from 0 to
// 32767, so 32768 is refused in either place. A size may stand alone, but an offset needs both the
// size and its partner: "640x480+10" is refused. When --aspect is repeated, the last one counts.
const ConventionCase kConventionCases[] = {
    {"geometry_placed",
     {"-geometry", "640x480+10+20"},
     true,
     M::windowed,
     RunGeometry{640, 480, true, 10, 20, false, false},
     false},
    {"geometry_two_dashes",
     {"--geometry", "800x600"},
     true,
     M::windowed,
     RunGeometry{800, 600, false, 0, 0, false, false},
     false},
    {"geometry_equals",
     {"--geometry=1X1"},
     true,
     M::windowed,
     RunGeometry{1, 1, false, 0, 0, false, false},
     false},
    {"geometry_from_the_far_edges",
     {"-geometry", "=300x200-0-15"},
     true,
     M::windowed,
     RunGeometry{300, 200, true, 0, 15, true, true},
     false},
    {"geometry_right_then_top",
     {"-geometry", "300x200-5+7"},
     true,
     M::windowed,
     RunGeometry{300, 200, true, 5, 7, true, false},
     false},
    {"geometry_largest",
     {"-geometry", "32767x32767+32767+32767"},
     true,
     M::windowed,
     RunGeometry{32767, 32767, true, 32767, 32767, false, false},
     false},
    {"geometry_with_window",
     {"-window", "-geometry", "640x480"},
     true,
     M::windowed,
     RunGeometry{640, 480, false, 0, 0, false, false},
     false},
    {"geometry_full_screen",
     {"/s", "-geometry", "640x480"},
     true,
     M::fullScreen,
     RunGeometry{640, 480, false, 0, 0, false, false},
     false},
    {"install", {"-install"}, true, M::windowed, none, false},
    {"install_two_dashes", {"--install"}, true, M::windowed, none, false},
    {"visual_default", {"-visual", "default"}, true, M::windowed, none, false},
    {"visual_class_any_case", {"-visual", "TrueColor"}, true, M::windowed, none, false},
    {"visual_best_equals", {"--visual=best"}, true, M::windowed, none, false},
    {"visual_gray", {"-visual", "greyscale"}, true, M::windowed, none, false},
    {"visual_id_hex", {"-visual", "0x21"}, true, M::windowed, none, false},
    {"visual_id_decimal", {"-visual", "33"}, true, M::windowed, none, false},
    {"hack_under_root",
     {"-root", "-install", "-visual", "default"},
     true,
     M::configure,
     none,
     false},
    {"aspect_window", {"--aspect", "window"}, true, M::windowed, none, true},
    {"aspect_fixed", {"-aspect=4:3"}, true, M::windowed, none, false},
    {"aspect_last_wins",
     {"--aspect", "window", "--aspect", "4:3", "/s"},
     true,
     M::fullScreen,
     none,
     false},
    {"version", {"--version"}, true, M::version, none, false},
    {"version_one_dash", {"-version"}, true, M::version, none, false},
    {"geometry_size_alone", {"-geometry", "640"}, false, M::configure, none, false},
    {"geometry_no_height", {"-geometry", "640x"}, false, M::configure, none, false},
    {"geometry_no_width", {"-geometry", "x480"}, false, M::configure, none, false},
    {"geometry_place_alone", {"-geometry", "+10+10"}, false, M::configure, none, false},
    {"geometry_zero_side", {"-geometry", "0x480"}, false, M::configure, none, false},
    {"geometry_one_offset", {"-geometry", "640x480+10"}, false, M::configure, none, false},
    {"geometry_offset_missing", {"-geometry", "640x480+10+"}, false, M::configure, none, false},
    {"geometry_too_wide", {"-geometry", "32768x480"}, false, M::configure, none, false},
    {"geometry_offset_too_far", {"-geometry", "640x480+0+32768"}, false, M::configure, none, false},
    {"geometry_trailing", {"-geometry", "640x480+1+2junk"}, false, M::configure, none, false},
    {"geometry_negative_size", {"-geometry", "-640x480"}, false, M::configure, none, false},
    {"geometry_missing", {"-geometry"}, false, M::configure, none, false},
    {"visual_unknown", {"-visual", "fancy"}, false, M::configure, none, false},
    {"visual_missing", {"-visual"}, false, M::configure, none, false},
    {"install_with_value", {"-install=1"}, false, M::configure, none, false},
    {"aspect_other", {"--aspect", "16:9"}, false, M::configure, none, false},
    {"aspect_missing", {"--aspect"}, false, M::configure, none, false},
    {"short_v_as_before", {"-v"}, false, M::configure, none, false},
};

// Carries no set-up of its own; each row is parsed from nothing.
class HackConventionTest : public testing::TestWithParam<ConventionCase> {};

TEST_P(HackConventionTest, ReadsWhatAHackReads) {
    const ConventionCase& testCase = GetParam();
    const ScrnsaveParse parse = parseArguments(testCase.arguments);
    // The rest of the test reads either the error or the command, depending on this outcome, so a
    // mismatch has to end it.
    ASSERT_EQ(parse.ok, testCase.ok) << parse.error;
    if (!testCase.ok) {
        // A usage error is held to one line, whichever option caused it.
        EXPECT_EQ(parse.error.find('\n'), std::string::npos);
        return;
    }
    const RunOptions& run = parse.command.run;
    EXPECT_EQ(parse.command.mode, testCase.mode);
    // The flag must be true exactly when the mode is windowed. "/s -geometry 640x480" therefore
    // keeps its geometry but expects the flag to be false.
    EXPECT_EQ(run.windowed, testCase.mode == M::windowed);
    EXPECT_EQ(run.geometry.width, testCase.geometry.width);
    EXPECT_EQ(run.geometry.height, testCase.geometry.height);
    // Tells "640x480+0+0" from "640x480": both have offsets of 0, but only the first asks for a
    // place.
    EXPECT_EQ(run.geometry.placed, testCase.geometry.placed);
    EXPECT_EQ(run.geometry.x, testCase.geometry.x);
    EXPECT_EQ(run.geometry.y, testCase.geometry.y);
    // The edge flags are compared one by one, because "300x200-5+7" mixes them: x counts from the
    // right and y from the top.
    EXPECT_EQ(run.geometry.fromRight, testCase.geometry.fromRight);
    EXPECT_EQ(run.geometry.fromBottom, testCase.geometry.fromBottom);
    EXPECT_EQ(run.windowAspect, testCase.windowAspect);
}

// Gives each test its row's name, which must be unique within the table and made of letters,
// digits and underscores.
std::string caseName(const testing::TestParamInfo<ConventionCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, HackConventionTest, testing::ValuesIn(kConventionCases), caseName);

} // namespace
