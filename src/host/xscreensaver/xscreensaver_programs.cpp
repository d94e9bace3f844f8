// SPDX-License-Identifier: MIT
// Implements the programs: list's edits. The daemon reads ~/.xscreensaver line by line: a line
// whose last byte before the newline is a backslash goes on on the next one (a carriage return
// in between ends it), then backslash escapes are decoded, and a line whose name before the
// first colon is one of its preferences, in any case and with nothing before it, sets it, a
// later one overriding an earlier. The list's entries end with a literal "\n" and each reads
// [-] [visual:] ["Name"] command.
#include "host/xscreensaver/xscreensaver_programs.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

struct Line {
    size_t begin; // first byte
    size_t end;   // the newline's offset, or the text's size for a last line without one
};

struct List {
    size_t first;   // the first of the physical lines that hold the resource
    size_t last;    // the last of them
    size_t name;    // the offset of "programs" in the first line
    size_t value;   // the offset just after its colon
    bool qualified; // "*programs", "XScreenSaver.programs" and the like
};

std::vector<Line> physicalLines(const std::string& text) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t newline = text.find('\n', begin);
        size_t end = newline == std::string::npos ? text.size() : newline;
        lines.push_back({begin, end});
        begin = end + 1;
    }
    return lines;
}

// Whether the daemon joins the next line to this one (a backslash at the text's very end is
// dropped as well).
bool continues(const std::string& text, const Line& line) {
    return line.end > line.begin && text[line.end - 1] == '\\';
}

// Where the line's text ends, before its "\n" or "\r\n".
size_t contentEnd(const std::string& text, const Line& line) {
    bool crlf = line.end < text.size() && line.end > line.begin && text[line.end - 1] == '\r';
    return crlf ? line.end - 1 : line.end;
}

// The line's "\n" or "\r\n"; empty for a last line without one.
std::string lineEnd(const std::string& text, const Line& line) {
    if (line.end == text.size())
        return "";
    const size_t from = contentEnd(text, line);
    return text.substr(from, line.end + 1 - from);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool sameLetters(const std::string& text, size_t at, const std::string& lowercase) {
    for (size_t i = 0; i < lowercase.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != lowercase[i])
            return false;
    }
    return true;
}

// Whether the line opens a resource named programs (in any case), and with which qualifier.
bool opensList(const std::string& text, const Line& line, List& list) {
    const std::string name = "programs";
    size_t at = line.begin;
    while (at < line.end && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at < line.end && (text[at] == '#' || text[at] == '!' || text[at] == ';'))
        return false;
    const auto colon = std::find(text.begin() + static_cast<std::ptrdiff_t>(at),
                                 text.begin() + static_cast<std::ptrdiff_t>(line.end), ':');
    const size_t keyEnd = static_cast<size_t>(colon - text.begin());
    if (keyEnd == line.end || keyEnd - at < name.size() ||
        !sameLetters(text, keyEnd - name.size(), name))
        return false;
    list.name = keyEnd - name.size();
    list.value = keyEnd + 1;
    list.qualified = list.name > at;
    return !list.qualified || text[list.name - 1] == '*' || text[list.name - 1] == '.';
}

std::vector<List> programsLists(const std::string& text, const std::vector<Line>& lines) {
    std::vector<List> lists;
    for (size_t i = 0; i < lines.size(); ++i) {
        List list{};
        if ((i > 0 && continues(text, lines[i - 1])) || !opensList(text, lines[i], list))
            continue;
        list.first = i;
        list.last = i;
        while (list.last + 1 < lines.size() && continues(text, lines[list.last]))
            ++list.last;
        lists.push_back(list);
    }
    return lists;
}

// The list the daemon uses: the last one without a qualifier; nullptr when there is none.
const List* daemonList(const std::vector<List>& lists) {
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        if (!list->qualified)
            return &*list;
    }
    return nullptr;
}

// The list's value as the daemon has it: the lines joined, then the escapes decoded.
std::string listValue(const std::string& text, const std::vector<Line>& lines, const List& list) {
    std::string joined;
    for (size_t i = list.first; i <= list.last; ++i) {
        size_t begin = i == list.first ? list.value : lines[i].begin;
        size_t end = continues(text, lines[i]) ? lines[i].end - 1 : lines[i].end;
        joined.append(text, begin, end - begin);
    }
    std::string value;
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '\\' || i + 1 == joined.size()) {
            value += joined[i];
            continue;
        }
        const char escaped = joined[++i];
        value += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
    return value;
}

// Whether one entry of the list runs quorvane.
bool entryRunsUs(const std::string& entry) {
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < entry.size() && isBlank(entry[at]))
            ++at;
    };
    skipBlanks();
    if (at < entry.size() && entry[at] == '-')
        ++at;
    skipBlanks();
    size_t word = at;
    while (at < entry.size() && !isBlank(entry[at]) && entry[at] != '"')
        ++at;
    if (at > word && entry[at - 1] == ':')
        skipBlanks();
    else
        at = word;
    if (at < entry.size() && entry[at] == '"') {
        size_t close = entry.find('"', at + 1);
        if (close == std::string::npos)
            return false;
        at = close + 1;
        skipBlanks();
    }
    size_t commandEnd = at;
    while (commandEnd < entry.size() && !isBlank(entry[commandEnd]))
        ++commandEnd;
    std::string command = entry.substr(at, commandEnd - at);
    size_t slash = command.rfind('/');
    return (slash == std::string::npos ? command : command.substr(slash + 1)) == "quorvane";
}

bool valueRunsUs(const std::string& value) {
    size_t begin = 0;
    while (begin <= value.size()) {
        size_t separator = value.find('\n', begin);
        size_t end = separator == std::string::npos ? value.size() : separator;
        if (entryRunsUs(value.substr(begin, end - begin)))
            return true;
        if (separator == std::string::npos)
            break;
        begin = separator + 1;
    }
    return false;
}

// Whether the value's last entry is closed by a separator (or there is no entry at all).
bool endsWithSeparator(const std::string& value) {
    size_t lastSeparator = value.rfind('\n');
    size_t from = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(from), value.end(), isBlank);
}

// The line the addition writes after the list's last line, without its line end.
std::string entryLine() {
    return std::string("  ") + xscreensaverProgramEntry + "\t\t\t    \\n";
}

// Takes out every line xscreensaverAddProgram wrote that still ends a list, with the backslash
// it put before it, so that the text is byte for byte what it was before; how many.
size_t removeAddedLines(std::string& text) {
    const std::vector<Line> lines = physicalLines(text);
    const std::vector<List> lists = programsLists(text, lines);
    const std::string ours = entryLine();
    size_t removed = 0;
    // From the end, so that the offsets of the lists before stay right.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        if (list->last == list->first)
            continue;
        const Line& line = lines[list->last];
        const std::string content = text.substr(line.begin, contentEnd(text, line) - line.begin);
        if (content != ours && content != "\\n" + ours)
            continue;
        // From the backslash that ends the line before to the end of ours, whose line end (or
        // the text's end) is the one the list's last line had.
        const size_t from = lines[list->last - 1].end - 1;
        text.erase(from, line.begin + content.size() - from);
        ++removed;
    }
    return removed;
}

// An entry of a list and the bytes that hold it: from the end of the separator before it (or
// the list's colon), blanks left out, to the end of its own separator (or the list's end). The
// line joints between them go with it, so that taking the bytes out leaves the entries before
// and after it as they were, joined as they were.
struct Entry {
    size_t begin;
    size_t end;
    std::string value; // as the daemon reads it
};

std::vector<Entry> listEntries(const std::string& text, const std::vector<Line>& lines,
                               const List& list) {
    // The list's bytes as the daemon joins them, each with its offset in the text.
    std::string joined;
    std::vector<size_t> offsets;
    size_t listEnd = list.value;
    for (size_t i = list.first; i <= list.last; ++i) {
        const size_t begin = i == list.first ? list.value : lines[i].begin;
        listEnd = continues(text, lines[i]) ? lines[i].end - 1 : contentEnd(text, lines[i]);
        for (size_t at = begin; at < listEnd; ++at) {
            joined += text[at];
            offsets.push_back(at);
        }
    }
    std::vector<Entry> entries;
    Entry entry{list.value, listEnd, ""};
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '\\' || i + 1 == joined.size()) {
            entry.value += joined[i];
            continue;
        }
        const char escaped = joined[++i];
        if (escaped == 'n') {
            entry.end = offsets[i] + 1;
            entries.push_back(entry);
            entry = Entry{offsets[i] + 1, listEnd, ""};
            continue;
        }
        entry.value += escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
    entries.push_back(entry);
    for (Entry& each : entries) {
        while (each.begin < each.end && (text[each.begin] == ' ' || text[each.begin] == '\t'))
            ++each.begin;
    }
    return entries;
}

// Takes out every entry of every list that runs quorvane, however it is labelled, spelt or
// disabled, and whatever its options; how many.
size_t removeEntriesRunningUs(std::string& text) {
    const std::vector<Line> lines = physicalLines(text);
    const std::vector<List> lists = programsLists(text, lines);
    size_t removed = 0;
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        const std::vector<Entry> entries = listEntries(text, lines, *list);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (!entryRunsUs(entry->value))
                continue;
            text.erase(entry->begin, entry->end - entry->begin);
            ++removed;
        }
    }
    return removed;
}

} // namespace

ProgramsEdit xscreensaverAddProgram(std::string& text) {
    const std::vector<Line> lines = physicalLines(text);
    const std::vector<List> lists = programsLists(text, lines);
    const List* list = daemonList(lists);
    if (list == nullptr)
        return lists.empty() ? ProgramsEdit::NoProgramsList : ProgramsEdit::QualifiedListOnly;
    const std::string value = listValue(text, lines, *list);
    if (valueRunsUs(value))
        return ProgramsEdit::AlreadyListed;

    // The new line ends as the list's last line did; the joint before it takes the file's line
    // end when that line is the file's last and has none.
    const Line& last = lines[list->last];
    std::string end = lineEnd(text, last);
    if (end.empty())
        end = list->last > 0 ? lineEnd(text, lines.front()) : "\n";
    if (end == "\r\n")
        return ProgramsEdit::CrlfLineEnds;
    const std::string separator = endsWithSeparator(value) ? "" : "\\n";
    text.insert(contentEnd(text, last), "\\" + end + separator + entryLine());
    return ProgramsEdit::Added;
}

size_t xscreensaverRemoveProgram(std::string& text) {
    const size_t removed = removeAddedLines(text);
    return removed + removeEntriesRunningUs(text);
}

bool xscreensaverListsProgram(const std::string& text) {
    const std::vector<Line> lines = physicalLines(text);
    const std::vector<List> lists = programsLists(text, lines);
    const List* list = daemonList(lists);
    return list != nullptr && valueRunsUs(listValue(text, lines, *list));
}

bool xscreensaverFreshPreferences(const std::string& appDefaults, std::string& text) {
    const std::vector<Line> lines = physicalLines(appDefaults);
    const std::vector<List> lists = programsLists(appDefaults, lines);
    if (lists.empty())
        return false;
    // The list as the app-defaults spell it (the last one, as X resources go), but for the "*"
    // or other qualifier before its name, which the daemon ignores in the user's file.
    const List& list = lists.back();
    size_t end = list.last + 1 < lines.size() ? lines[list.last + 1].begin : appDefaults.size();
    text = std::string("# XScreenSaver Preferences File\n"
                       "# Written by quorvane --register-xscreensaver: XScreenSaver's own list of\n"
                       "# programs with quorvane added; every other setting keeps its default.\n"
                       "\n") +
           appDefaults.substr(list.name, end - list.name);
    if (text.back() != '\n')
        text += '\n';
    const ProgramsEdit edit = xscreensaverAddProgram(text);
    return edit == ProgramsEdit::Added || edit == ProgramsEdit::AlreadyListed;
}
