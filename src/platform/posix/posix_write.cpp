// SPDX-License-Identifier: MIT
// Implements posixWriteAll over write(2), posixCreateTemporary over open(2) with O_EXCL and
// posixRenameIntoPlace, posixSyncFolderOf and posixReplaceFile over fsync(2) and rename(2).
#include "platform/posix/posix_write.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* temporaryInfix = ".new-";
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

int posixCreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        std::string name = target + temporaryInfix + randomLetters();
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
    if (close(fd) != 0)
        written = false;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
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
