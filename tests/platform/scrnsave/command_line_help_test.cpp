// SPDX-License-Identifier: MIT
// --help fits an 80-column terminal: no line passes 80 columns, each text is wrapped without a
// word lost, every option row is named in it, and every spelling a row gives is one the command
// line takes.
#include "parse_arguments.h"
#include "platform/scrnsave/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string helpText() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    if (stream == nullptr)
        return "";
    scrnsavePrintHelp(stream);
    std::fclose(stream);
    std::string help(text, size);
    std::free(text);
    return help;
}

std::vector<ScrnsaveOptionRow> allRows() {
    std::vector<ScrnsaveOptionRow> rows = scrnsaveOptionRows();
    const std::vector<ScrnsaveOptionRow> settings = scrnsaveSettingOptionRows();
    rows.insert(rows.end(), settings.begin(), settings.end());
    return rows;
}

// The words of text, whatever the spaces and line ends between them.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string all;
    for (std::string word; in >> word;)
        all += word + " ";
    return all;
}

TEST(CommandLineHelp, NoLinePassesEightyColumns) {
    const std::string help = helpText();
    ASSERT_FALSE(help.empty());
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST(CommandLineHelp, TheModesAndTheUsageComeFirst) {
    const std::string help = helpText();
    EXPECT_EQ(help.rfind("usage: quorvane ", 0), 0u) << help;
    for (const char* mode : {"/s", "/p ID", "/c[:ID]", "/a [ID]"})
        EXPECT_NE(help.find("\n  " + std::string(mode)), std::string::npos) << mode;
}

// Each row's option and its whole text are in the help, in order, across its wrapped lines.
TEST(CommandLineHelp, EveryRowIsShownWithItsWholeText) {
    const std::string help = words(helpText());
    for (const ScrnsaveOptionRow& row : allRows()) {
        SCOPED_TRACE(row.spellings.back());
        std::string left;
        for (const std::string& spelling : row.spellings)
            left += (left.empty() ? "" : ", ") + spelling;
        if (!row.valueName.empty())
            left += " " + row.valueName;
        EXPECT_NE(help.find(words(left + " " + row.help)), std::string::npos) << help;
    }
}

std::string sampleValue(const ScrnsaveOptionRow& row) {
    if (!row.choices.empty())
        return row.choices.back();
    if (row.valueKind == OptionValueKind::file)
        return "out.png";
    if (row.valueName == "WxH[+X+Y]")
        return "64x48";
    if (row.valueName == "NAME")
        return "default";
    return "1";
}

// A spelling that --help or a completion offers is one the command line takes, with each of
// its choices.
TEST(CommandLineHelp, EverySpellingAndChoiceIsTaken) {
    for (const ScrnsaveOptionRow& row : allRows()) {
        std::vector<std::string> spellings = row.spellings;
        spellings.insert(spellings.end(), row.aliases.begin(), row.aliases.end());
        for (const std::string& spelling : spellings) {
            SCOPED_TRACE(spelling);
            std::vector<std::string> values = row.choices;
            if (values.empty())
                values.push_back(sampleValue(row));
            for (const std::string& value : values) {
                const ScrnsaveParse parse = row.valueKind == OptionValueKind::none
                                                ? parseArguments({spelling.c_str()})
                                                : parseArguments({spelling.c_str(), value.c_str()});
                EXPECT_TRUE(parse.ok) << value << ": " << parse.error;
            }
        }
    }
}

} // namespace
