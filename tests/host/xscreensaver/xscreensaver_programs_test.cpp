// SPDX-License-Identifier: MIT
// The programs: list of a ~/.xscreensaver text as the daemon reads it: a second addition changes
// nothing, an entry already in the daemon's list (even disabled) is respected, a text whose list
// the daemon would not read past our line is left alone, and the removal takes out every entry
// that runs the saver, as the addition wrote it or as xscreensaver-settings rewrote it, and no
// other byte. The additions' exact bytes are the file tests' round trips.
#include "host/xscreensaver/xscreensaver_programs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ourLine = "  GL: \"Quorvane\" quorvane --root\t\t\t    \\n\n";

TEST(ProgramsList, TwiceIsOnce) {
    std::string text = "programs: \\\n  maze --root\\n\n";
    ASSERT_EQ(xscreensaverAddProgram(text), ProgramsEdit::Added);
    std::string once = text;
    EXPECT_EQ(xscreensaverAddProgram(text), ProgramsEdit::AlreadyListed);
    EXPECT_EQ(text, once);
}

struct Untouched {
    const char* name;
    std::string text;
    ProgramsEdit outcome;
};

void PrintTo(const Untouched& entry, std::ostream* out) {
    *out << entry.name;
}

class UntouchedTexts : public ::testing::TestWithParam<Untouched> {};

TEST_P(UntouchedTexts, StayAsTheyAre) {
    std::string text = GetParam().text;
    EXPECT_EQ(xscreensaverAddProgram(text), GetParam().outcome);
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UntouchedTexts,
    ::testing::Values(
        Untouched{"Ours", "programs: \\\n  GL: \"Quorvane\" quorvane --root \\n\n",
                  ProgramsEdit::AlreadyListed},
        Untouched{"Disabled",
                  "programs: \\\n  maze -root \\n\\\n- GL: \t\tquorvane -root \\n\\\n  qix\\n\n",
                  ProgramsEdit::AlreadyListed},
        Untouched{"RenamedWithPathAndOptions",
                  "programs: \\\n  \"Mine\" /usr/libexec/xscreensaver/quorvane --root "
                  "--max-fps 30\\n\n",
                  ProgramsEdit::AlreadyListed},
        Untouched{"Bare", "programs: quorvane\n", ProgramsEdit::AlreadyListed},
        Untouched{"InTheLastOfTwoLists", "programs: maze\\n\nPROGRAMS: quorvane\\n\n",
                  ProgramsEdit::AlreadyListed},
        Untouched{"NoList", "timeout: 0:10:00\n# programs: maze\nlock: False\n",
                  ProgramsEdit::NoProgramsList},
        Untouched{"QualifiedListsOnly", "*programs: maze\\n\nxscreensaver.programs: qix\\n\n",
                  ProgramsEdit::QualifiedListOnly},
        Untouched{"CrlfFile", "timeout: 1\r\nprograms:\t\\\r\n  maze\\n\\\r\n  qix\\n\r\n",
                  ProgramsEdit::CrlfLineEnds},
        Untouched{"CrlfFileWhoseListEndsItWithoutALineEnd", "timeout: 1\r\nprograms: maze\\n",
                  ProgramsEdit::CrlfLineEnds}),
    [](const ::testing::TestParamInfo<Untouched>& entry) { return std::string(entry.param.name); });

struct Removal {
    const char* name;
    std::string text;
    std::string after; // what the removal leaves
    size_t removed;
};

void PrintTo(const Removal& removal, std::ostream* out) {
    *out << removal.name;
}

class Removals : public ::testing::TestWithParam<Removal> {};

TEST_P(Removals, TakeOutEveryEntryThatRunsUsAndNothingElse) {
    std::string text = GetParam().text;
    EXPECT_EQ(xscreensaverRemoveProgram(text), GetParam().removed);
    EXPECT_EQ(text, GetParam().after);
    EXPECT_FALSE(xscreensaverListsProgram(text));
}

// The list as xscreensaver-settings writes it: one entry to a line, each ending in "\n\".
const std::string settingsHead = "programs:\t\t\t\t\t\t\t      \\\n"
                                 "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n";
const std::string settingsTail = "  GL:\t\t\t\tgears -root\t\t\t\t    \\n\\\n"
                                 "\t\t\t\tqix -root\t\t\t\t    \\n\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, Removals,
    ::testing::Values(
        // What an earlier release wrote into the first list, "*programs:" included.
        Removal{"EarlierReleasesLineInAQualifiedList", "*programs: \\\n  maze\\n\\\n" + ourLine,
                "*programs: \\\n  maze\\n\n", 1},
        Removal{"OursAtTheEndOfBothLists",
                "programs: maze\\n\\\n" + ourLine + "programs: qix\\n\\\n" + ourLine,
                "programs: maze\\n\nprograms: qix\\n\n", 2},
        Removal{"AnEntryOfTheUsersOwnGoesToo",
                "programs: \\\n  \"Mine\" quorvane --root --max-fps 30\\n\\\n" + ourLine,
                "programs: \n", 2},
        Removal{"OurLineWithEntriesAfterIt",
                "programs: maze\\n\\\n" + ourLine.substr(0, ourLine.size() - 1) + "\\\n  qix\\n\n",
                "programs: maze\\n\\\n  qix\\n\n", 1},
        // What xscreensaver-settings makes of our line once the user saves the saver's options.
        Removal{"RewrittenBySettingsWithOptionsAndNoLabel",
                settingsHead + "  GL:\t\t\t\tquorvane --root --preset Wave1\t\t    \\n\\\n" +
                    settingsTail,
                settingsHead + settingsTail, 1},
        Removal{"DisabledWithAFolderInTheMiddle",
                settingsHead + "- GL: \"Q\" /usr/libexec/xscreensaver/quorvane -root \\n\\\n" +
                    settingsTail,
                settingsHead + settingsTail, 1},
        Removal{"LastWithoutASeparator", settingsHead + "  GL:\t\t\t\tquorvane --root --seed 3\n",
                "programs:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze -root\t\t\t\t    \\n\n", 1},
        Removal{"FirstOnTheListsOwnLine", "programs: quorvane -root \\n\\\n  maze\\n\n",
                "programs: \\\n  maze\\n\n", 1},
        Removal{"TwoOnOneLine", "programs: \\\n  maze\\n  quorvane\\n qix\\n\n",
                "programs: \\\n  maze\\n   qix\\n\n", 1},
        Removal{"ContinuedOverTwoLines",
                "programs: \\\n  maze\\n\\\n  GL: quorvane \\\n   --root\\n\\\n  qix\\n\n",
                "programs: \\\n  maze\\n\\\n  qix\\n\n", 1},
        Removal{"OthersThatOnlyMentionUs",
                "programs: \\\n  quorvane-old --root\\n\\\n  xquorvane\\n\\\n"
                "  maze --hack quorvane\\n\\\n  \"quorvane\" qix\\n\n",
                "programs: \\\n  quorvane-old --root\\n\\\n  xquorvane\\n\\\n"
                "  maze --hack quorvane\\n\\\n  \"quorvane\" qix\\n\n",
                0},
        Removal{"OurTextOutsideAList", "# programs: maze\\\n" + ourLine,
                "# programs: maze\\\n" + ourLine, 0},
        Removal{"NoList", "timeout: 0:10:00\n", "timeout: 0:10:00\n", 0}),
    [](const ::testing::TestParamInfo<Removal>& removal) {
        return std::string(removal.param.name);
    });

} // namespace
