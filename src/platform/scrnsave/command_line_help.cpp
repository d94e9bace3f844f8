// SPDX-License-Identifier: MIT
// --help: a short usage line, the screen-saver letters, then the option rows in two columns, each
// text wrapped at word boundaries so that no line passes 80 columns. An option too wide for the
// first column stands on a line of its own, its text below it.
#include "platform/scrnsave/command_line.h"

#include <string>
#include <vector>

namespace {

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kIndent = 2;
// Where every text starts: room for the options but the few longest, two spaces after them.
constexpr std::size_t kTextColumn = 31;

struct HelpRow {
    std::string left;
    std::string text;
};

// The screen-saver letters, which are not options of the table.
const HelpRow kLetterRows[] = {
    {"/s", "run full screen until a key, a button or pointer motion"},
    {"/p ID, /l ID", "preview run filling the X window ID"},
    {"/c[:ID], none", "open the configuration dialog (owned by the X window ID)"},
    {"/a [ID]", "change the password: nothing to do on Linux, exits with 0"},
};

std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : separator) + word;
    return text;
}

HelpRow helpRow(const ScrnsaveOptionRow& row) {
    std::string left = joined(row.spellings, ", ");
    if (!row.valueName.empty())
        left += " " + row.valueName;
    return {left, row.help};
}

// text cut at its spaces into lines of at most width characters (a longer word stays whole).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void printRow(std::FILE* stream, const HelpRow& row) {
    const std::string indent(kIndent, ' ');
    const std::string column(kTextColumn, ' ');
    std::string first = indent + row.left;
    if (first.size() + 2 > kTextColumn) {
        std::fprintf(stream, "%s\n", first.c_str());
        first = column;
    } else {
        first.resize(kTextColumn, ' ');
    }
    const std::vector<std::string> lines = wrapped(row.text, kHelpWidth - kTextColumn);
    for (std::size_t i = 0; i < lines.size(); ++i)
        std::fprintf(stream, "%s%s\n", i == 0 ? first.c_str() : column.c_str(), lines[i].c_str());
}

} // namespace

void scrnsavePrintHelp(std::FILE* stream) {
    std::fprintf(stream, "usage: quorvane [/s | /p ID | /c[:ID] | /a [ID] | --window] [OPTION]...\n"
                         "A 3D OpenGL screen saver that animates a snapshot of the desktop.\n\n");
    for (const HelpRow& row : kLetterRows)
        printRow(stream, row);
    std::fprintf(stream, "\nOptions:\n");
    for (const ScrnsaveOptionRow& row : scrnsaveOptionRows())
        printRow(stream, helpRow(row));
    std::fprintf(stream, "\nThe effect, for this run only (the settings file is left as it is):\n");
    for (const ScrnsaveOptionRow& row : scrnsaveSettingOptionRows())
        printRow(stream, helpRow(row));
}
