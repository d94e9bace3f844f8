// SPDX-License-Identifier: MIT
// Implements posixWriteAll over write(2), posixCreateTemporary over open(2) with O_EXCL and
// posixRenameIntoPlace, posixSyncFolderOf and posixReplaceFile over fsync(2) and rename(2).
#include "platform/posix/posix_write.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view temporaryInfix = ".new-";
constexpr std::size_t randomLetterCount = 10;
// Names are tried until one is free; this many taken names in a row means something is wrong.
constexpr int temporaryNameAttempts = 64;
constexpr std::string_view nameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Letters for a file name that another process is unlikely to choose at the same moment.
std::string randomLetters() {
    std::uint8_t bytes[randomLetterCount];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        auto mix = static_cast<std::uint64_t>(
                       std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<std::uint64_t>(getpid()) << 32);
        for (std::uint8_t& byte : bytes) {
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<std::uint8_t>(mix >> 56);
        }
    }
    std::string letters;
    for (std::uint8_t byte : bytes)
        letters += nameLetters[byte % nameLetters.size()];
    return letters;
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string nameOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The host name as a part of a file name: nothing that is not a letter, a digit, '.' or '-'.
std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "host";
    std::string part;
    for (const char* c = name; *c != '\0'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '.' || *c == '-';
        part += plain ? *c : '_';
    }
    return part.empty() ? "host" : part;
}

// Whether the temporary file of this name (what follows ".new-") was left by a writer of this
// host that is gone. Names of another host, or of another form, are never judged.
bool writerIsGone(std::string_view part, const std::string& host) {
    const std::size_t dash = part.find('-');
    if (dash == 0 || dash == std::string_view::npos ||
        part.size() != dash + 1 + host.size() + 1 + randomLetterCount ||
        part.substr(dash + 1, host.size()) != host || part[dash + 1 + host.size()] != '-')
        return false;
    pid_t pid = 0;
    for (char c : part.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 99999999)
            return false;
        pid = pid * 10 + (c - '0');
    }
    // EPERM: the process is there, another user's.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

bool posixWriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string posixTemporaryPrefix(const std::string& target, pid_t writer) {
    return target + std::string(temporaryInfix) + std::to_string(writer) + "-" + hostName() + "-";
}

void posixRemoveStaleTemporaries(const std::string& target) {
    DIR* folder = opendir(folderOf(target).c_str());
    if (folder == nullptr)
        return;
    const std::string prefix = nameOf(target) + std::string(temporaryInfix);
    const std::string host = hostName();
    const uid_t self = geteuid();
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) != prefix ||
            !writerIsGone(name.substr(prefix.size()), host))
            continue;
        struct stat status;
        if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == self)
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

void posixIgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

int posixCreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    posixIgnoreFileSizeSignal();
    posixRemoveStaleTemporaries(target);
    const std::string prefix = posixTemporaryPrefix(target, getpid());
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        std::string name = prefix + randomLetters();
        // O_EXCL opens nothing that exists and follows no link; O_NONBLOCK is a second guard
        // against ever waiting on a FIFO.
        int fd = open(name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat status;
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            return -1;
        }
        temporary = std::move(name);
        return fd;
    }
    return -1;
}

bool posixRenameIntoPlace(int fd, const std::string& temporary, const std::string& target,
                          const std::string& bytes, mode_t mode) {
    bool written = fchmod(fd, mode) == 0 && posixWriteAll(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    if (written)
        error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
}

void posixSyncFolderOf(const std::string& file) {
    // The rename has happened; a failed flush of the folder only leaves it less durable.
    const int folder = open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

bool posixReplaceFile(int fd, const std::string& temporary, const std::string& target,
                      const std::string& bytes, mode_t mode) {
    if (!posixRenameIntoPlace(fd, temporary, target, bytes, mode))
        return false;
    posixSyncFolderOf(target);
    return true;
}
