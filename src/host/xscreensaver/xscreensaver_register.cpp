// SPDX-License-Identifier: MIT
// Implements the file side of registering and unregistering: which ~/.xscreensaver is read,
// which may be rewritten and by whom, and the atomic writes of an edited or a new file.
#include "host/xscreensaver/xscreensaver_register.h"

#include "host/xscreensaver/bounded_file_read.h"
#include "host/xscreensaver/xscreensaver_programs.h"
#include "platform/posix/posix_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* settingsAdvice =
    "; open xscreensaver-settings once so that it writes your preferences, then run this again";
constexpr const char* nothingChanged = "; nothing changed";

// The file an edit reads and replaces.
struct Preferences {
    std::string real; // where a symbolic link at the path leads
    std::string text;
    struct stat info {};
};

enum class Opened {
    Read,
    Missing, // nothing at all is at the path, not even a link
    Failed   // the message says why
};

Opened openPreferences(const std::string& path, const char* advice, Preferences& file,
                       std::string& message) {
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) {
        struct stat link {};
        if (errno != ENOENT) {
            message = path + ": " + std::strerror(errno) + advice;
            return Opened::Failed;
        }
        if (lstat(path.c_str(), &link) == 0) {
            message = path + " is a link to a missing file; nothing changed";
            return Opened::Failed;
        }
        return Opened::Missing;
    }
    file.real = real;
    std::string problem;
    switch (boundedFileRead(file.real, file.text, problem)) {
    case BoundedRead::Read:
        break;
    case BoundedRead::Missing:
        message = path + ": " + std::strerror(ENOENT) + advice;
        return Opened::Failed;
    case BoundedRead::Refused:
        message = path + ": " + problem + nothingChanged;
        return Opened::Failed;
    }
    if (stat(real, &file.info) != 0) {
        message = path + ": " + std::strerror(errno);
        return Opened::Failed;
    }
    return Opened::Read;
}

std::string userName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name
                                                         : "uid " + std::to_string(uid);
}

// Another user's file or folder is theirs to change: a run as root with a user's HOME would
// otherwise leave them a file they cannot write.
bool ownedByCaller(const std::string& what, const struct stat& info, std::string& message) {
    if (info.st_uid == geteuid())
        return true;
    message = what + " belongs to " + userName(info.st_uid) + ", not to " + userName(geteuid());
    return false;
}

// Whether the file may be replaced: the caller's own, not made read-only by its owner, and its
// only name: a new file renamed over one name of a hard-linked file would leave the old text
// under the others.
bool mayRewrite(const std::string& path, const struct stat& info, std::string& message) {
    if (!ownedByCaller(path, info, message)) {
        message += nothingChanged;
        return false;
    }
    if (info.st_nlink > 1) {
        message = path + " has " + std::to_string(info.st_nlink) +
                  " names (hard links), which a new file in its place would split" +
                  nothingChanged;
        return false;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        message = path + " is read-only (mode " + mode + ")" + nothingChanged;
        return false;
    }
    return true;
}

// What is written must still be read next time.
bool withinReadLimit(const std::string& path, const std::string& text, std::string& message) {
    if (text.size() <= boundedFileReadLimit)
        return true;
    message = path + " would be larger than " + std::to_string(boundedFileReadLimit >> 20) +
              " MiB with quorvane added" + nothingChanged;
    return false;
}

// Writes text beside path and renames it over path: a reader sees the old file or the new one.
bool replaceFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temporary;
    int fd = posixCreateTemporary(path, 0600, temporary);
    if (fd < 0)
        return false;
    return posixReplaceFile(fd, temporary, path, text, mode);
}

int rewrite(const std::string& path, const Preferences& file, const std::string& text,
            const std::string& done, std::string& message) {
    if (!mayRewrite(path, file.info, message))
        return 1;
    if (!replaceFile(file.real, text, file.info.st_mode & 07777)) {
        message = file.real + ": cannot write: " + std::strerror(errno);
        return 1;
    }
    message = done;
    return 0;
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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int registerInNewFile(const std::string& path, const std::string& systemDefaults,
                      std::string& message) {
    struct stat folder {};
    if (stat(folderOf(path).c_str(), &folder) == 0 &&
        !ownedByCaller(path + " is missing and its folder", folder, message)) {
        message += "; nothing written";
        return 1;
    }
    std::string defaults;
    std::string problem = "missing";
    std::string text;
    if (boundedFileRead(systemDefaults, defaults, problem) != BoundedRead::Read ||
        !xscreensaverFreshPreferences(defaults, text)) {
        message = path + " is missing and XScreenSaver's defaults (" + systemDefaults +
                  ") cannot be read: " + problem + "; is XScreenSaver installed?";
        return 1;
    }
    if (!withinReadLimit(path, text, message))
        return 1;
    if (!createFile(path, text)) {
        message = path + ": cannot write: " + std::strerror(errno);
        return 1;
    }
    message = "wrote " + path + ": XScreenSaver's list of programs with quorvane added";
    return 0;
}

// Whether the file at path, a regular file and not a link, is with text what registering on an
// account without one writes before it adds the saver: nothing has been changed in it since.
bool isUntouchedFreshFile(const std::string& path, const std::string& text,
                          const std::string& systemDefaults) {
    struct stat link {};
    std::string defaults;
    std::string problem;
    std::string fresh;
    if (lstat(path.c_str(), &link) != 0 || !S_ISREG(link.st_mode) ||
        boundedFileRead(systemDefaults, defaults, problem) != BoundedRead::Read ||
        !xscreensaverFreshPreferences(defaults, fresh))
        return false;
    xscreensaverRemoveProgram(fresh);
    return fresh == text;
}

int removeFreshFile(const std::string& path, const Preferences& file, std::string& message) {
    if (!mayRewrite(path, file.info, message))
        return 1;
    if (unlink(path.c_str()) != 0) {
        message = path + ": cannot remove: " + std::strerror(errno);
        return 1;
    }
    posixSyncFolderOf(path);
    message = "removed " + path + ", which --register-xscreensaver wrote and nothing else changed";
    return 0;
}

} // namespace

int xscreensaverRegisterHack(const std::string& path, std::string& message,
                             const std::string& systemDefaults) {
    Preferences file;
    switch (openPreferences(path, settingsAdvice, file, message)) {
    case Opened::Read:
        break;
    case Opened::Missing:
        return registerInNewFile(path, systemDefaults, message);
    case Opened::Failed:
        return 1;
    }
    std::string text = file.text;
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        const auto line = std::count(text.begin(), text.begin() + nul, '\n') + 1;
        message = path + " holds a NUL byte on line " + std::to_string(line) +
                  ", where XScreenSaver stops reading it; remove it, then run this again" +
                  nothingChanged;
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
    case ProgramsEdit::QualifiedListOnly:
        message = path + " has no programs: list that XScreenSaver reads there (it ignores "
                         "*programs: and other qualified names in this file); open "
                         "xscreensaver-settings once so that it writes the list, then run this "
                         "again";
        return 1;
    case ProgramsEdit::CrlfLineEnds:
        message = path + " has CRLF line ends, with which XScreenSaver reads no more of the "
                         "programs: list than its first line; convert the file to LF line ends "
                         "(dos2unix), then run this again; nothing changed";
        return 1;
    case ProgramsEdit::Added:
        break;
    }
    if (!withinReadLimit(path, text, message))
        return 1;
    return rewrite(path, file, text, "added quorvane to the programs: list of " + path, message);
}

int xscreensaverUnregisterHack(const std::string& path, std::string& message,
                               const std::string& systemDefaults) {
    Preferences file;
    switch (openPreferences(path, nothingChanged, file, message)) {
    case Opened::Read:
        break;
    case Opened::Missing:
        message = path + " does not exist; nothing to remove";
        return 0;
    case Opened::Failed:
        return 1;
    }
    std::string text = file.text;
    const size_t removed = xscreensaverRemoveProgram(text);
    if (removed == 0) {
        message = path + " does not list quorvane; nothing to remove";
        return 0;
    }
    const std::string entries =
        removed == 1 ? "quorvane" : std::to_string(removed) + " entries running quorvane";
    if (isUntouchedFreshFile(path, text, systemDefaults))
        return removeFreshFile(path, file, message);
    return rewrite(path, file, text, "removed " + entries + " from the programs: list of " + path,
                   message);
}
