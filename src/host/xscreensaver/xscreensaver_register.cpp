// SPDX-License-Identifier: MIT
// Implements the edit of the programs: list of ~/.xscreensaver, and the new file made from
// XScreenSaver's own list when there is none. The list is one resource whose
// value runs over backslash-continued lines; its entries end with a literal "\n" and each reads
// [-] [visual:] ["Name"] command.
#include "host/xscreensaver/xscreensaver_register.h"

#include "host/xscreensaver/bounded_file_read.h"
#include "platform/posix/posix_write.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Line {
    size_t begin; // first byte
    size_t end;   // the newline's offset, or the text's size for a last line without one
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

bool continues(const std::string& text, const Line& line) {
    return line.end > line.begin && text[line.end - 1] == '\\';
}

bool startsProgramsResource(const std::string& text, const Line& line) {
    size_t at = text.find_first_not_of(" \t*", line.begin);
    if (at == std::string::npos || at >= line.end)
        return false;
    const std::string key = "programs:";
    return text.compare(at, key.size(), key) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether one entry of the list (its text between "\n" separators) runs quorvane.
bool entryRunsUs(std::string entry) {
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

bool listRunsUs(const std::string& value) {
    size_t begin = 0;
    while (begin <= value.size()) {
        size_t separator = value.find("\\n", begin);
        size_t end = separator == std::string::npos ? value.size() : separator;
        if (entryRunsUs(value.substr(begin, end - begin)))
            return true;
        if (separator == std::string::npos)
            break;
        begin = separator + 2;
    }
    return false;
}

// The physical lines, first to last, that hold the programs: resource; false when there is none.
bool findProgramsList(const std::string& text, const std::vector<Line>& lines, size_t& first,
                      size_t& last) {
    for (first = 0; first < lines.size(); ++first) {
        bool continuation = first > 0 && continues(text, lines[first - 1]);
        if (!continuation && startsProgramsResource(text, lines[first]))
            break;
    }
    if (first == lines.size())
        return false;
    last = first;
    while (last + 1 < lines.size() && continues(text, lines[last]))
        ++last;
    return true;
}

} // namespace

ProgramsEdit xscreensaverAddProgram(std::string& text) {
    std::vector<Line> lines = physicalLines(text);
    size_t first = 0;
    size_t last = 0;
    if (!findProgramsList(text, lines, first, last))
        return ProgramsEdit::NoProgramsList;

    // The list's value, its continuations joined, starts after "programs:".
    size_t valueBegin = text.find(':', lines[first].begin) + 1;
    std::string value;
    for (size_t i = first; i <= last; ++i) {
        size_t begin = i == first ? valueBegin : lines[i].begin;
        size_t end = continues(text, lines[i]) ? lines[i].end - 1 : lines[i].end;
        value += text.substr(begin, end - begin);
    }
    if (listRunsUs(value))
        return ProgramsEdit::AlreadyListed;

    // The last line loses trailing blanks (and a stray final backslash), gets an entry
    // separator if its entry lacks one and a continuation, and our entry follows on a line.
    const Line& end = lines[last];
    size_t keep = end.end;
    while (keep > end.begin && (isBlank(text[keep - 1]) || text[keep - 1] == '\\'))
        --keep;
    bool emptyList = true;
    for (char c : value)
        emptyList = emptyList && (isBlank(c) || c == '\r');
    std::string joint;
    if (!emptyList && !(keep >= end.begin + 2 && text.compare(keep - 2, 2, "\\n") == 0))
        joint = "\\n";
    joint += "\\\n";
    std::string entry = std::string("  ") + xscreensaverProgramEntry + "\t\t\t    \\n";
    bool hadNewline = end.end < text.size();
    text.replace(keep, end.end - keep, joint + entry);
    if (!hadNewline)
        text += '\n';
    return ProgramsEdit::Added;
}

bool xscreensaverFreshPreferences(const std::string& appDefaults, std::string& text) {
    std::vector<Line> lines = physicalLines(appDefaults);
    size_t first = 0;
    size_t last = 0;
    if (!findProgramsList(appDefaults, lines, first, last))
        return false;
    // The list as the app-defaults spell it, but for the "*" (or other qualifier) before its
    // name, which the user's file does not use.
    size_t name = appDefaults.find("programs:", lines[first].begin);
    size_t end = last + 1 < lines.size() ? lines[last + 1].begin : appDefaults.size();
    text = std::string("# XScreenSaver Preferences File\n"
                       "# Written by quorvane --register-xscreensaver: XScreenSaver's own list of\n"
                       "# programs with quorvane added; every other setting keeps its default.\n"
                       "\n") +
           appDefaults.substr(name, end - name);
    if (text.back() != '\n')
        text += '\n';
    return xscreensaverAddProgram(text) != ProgramsEdit::NoProgramsList;
}

namespace {

constexpr const char* settingsAdvice =
    "; open xscreensaver-settings once so that it writes your preferences, then run this again";

// Writes text beside path and renames it over path: a reader sees the old file or the new one.
bool replaceFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temporary;
    int fd = posixCreateTemporary(path, 0600, temporary);
    if (fd < 0)
        return false;
    return posixReplaceFile(fd, temporary, path, text, mode);
}

// Writes text as a new file at path, which must not exist: the whole file appears at once (a
// hard link to a finished temporary file), and one that appeared meanwhile is left alone.
bool createFile(const std::string& path, const std::string& text) {
    const mode_t mask = umask(0);
    umask(mask);
    std::string temporary;
    int fd = posixCreateTemporary(path, 0600, temporary);
    if (fd < 0)
        return false;
    bool written = fchmod(fd, 0666 & ~mask) == 0 && posixWriteAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    written = written && link(temporary.c_str(), path.c_str()) == 0;
    const int saved = errno;
    unlink(temporary.c_str());
    errno = saved;
    if (written)
        posixSyncFolderOf(path);
    return written;
}

int registerInNewFile(const std::string& path, const std::string& systemDefaults,
                      std::string& message) {
    std::string defaults;
    std::string problem = "missing";
    std::string text;
    if (boundedFileRead(systemDefaults, defaults, problem) != BoundedRead::Read ||
        !xscreensaverFreshPreferences(defaults, text)) {
        message = path + " is missing and XScreenSaver's defaults (" + systemDefaults +
                  ") cannot be read: " + problem + "; is XScreenSaver installed?";
        return 1;
    }
    if (!createFile(path, text)) {
        message = path + ": cannot write: " + std::strerror(errno);
        return 1;
    }
    message = "wrote " + path + ": XScreenSaver's list of programs with quorvane added";
    return 0;
}

} // namespace

int xscreensaverRegisterHack(const std::string& path, std::string& message,
                             const std::string& systemDefaults) {
    char real[PATH_MAX];
    struct stat info {};
    if (!realpath(path.c_str(), real)) {
        if (errno != ENOENT) {
            message = path + ": " + std::strerror(errno) + settingsAdvice;
            return 1;
        }
        if (lstat(path.c_str(), &info) == 0) {
            message = path + " is a link to a missing file; nothing changed";
            return 1;
        }
        return registerInNewFile(path, systemDefaults, message);
    }
    std::string text;
    std::string problem;
    switch (boundedFileRead(real, text, problem)) {
    case BoundedRead::Read:
        break;
    case BoundedRead::Missing:
        message = path + ": " + std::strerror(ENOENT) + settingsAdvice;
        return 1;
    case BoundedRead::Refused:
        message = path + ": " + problem + "; nothing changed";
        return 1;
    }
    if (stat(real, &info) != 0) {
        message = path + ": " + std::strerror(errno);
        return 1;
    }
    switch (xscreensaverAddProgram(text)) {
    case ProgramsEdit::AlreadyListed:
        message = path + " already lists quorvane; nothing changed";
        return 0;
    case ProgramsEdit::NoProgramsList:
        message = path + " has no programs: list; open xscreensaver-settings once so that it "
                         "writes the list, then run this again";
        return 1;
    case ProgramsEdit::Added:
        break;
    }
    if (!replaceFile(real, text, info.st_mode & 07777)) {
        message = std::string(real) + ": cannot write: " + std::strerror(errno);
        return 1;
    }
    message = "added quorvane to the programs: list of " + path;
    return 0;
}
