// SPDX-License-Identifier: MIT
// Implements boundedFileRead over open(2) with O_NONBLOCK, fstat(2) and read(2).
#include "host/xscreensaver/bounded_file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads until the end of the file or one byte past limit, whichever comes first: a file that
// grows after the fstat is caught too.
bool readUpTo(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() <= limit) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

const char* const tooLarge = "larger than 4 MiB";
static_assert(boundedFileReadLimit == 4u << 20, "the message names the limit");

} // namespace

BoundedRead boundedFileRead(const std::string& path, std::string& text, std::string& problem) {
    constexpr std::size_t limit = boundedFileReadLimit;
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return BoundedRead::Missing;
        problem = std::strerror(errno);
        return BoundedRead::Refused;
    }
    struct stat info {};
    BoundedRead result = BoundedRead::Refused;
    if (fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        problem = "not a regular file";
    else if (static_cast<std::size_t>(info.st_size) > limit)
        problem = tooLarge;
    else if (!readUpTo(fd, limit, text))
        problem = std::strerror(errno);
    else if (text.size() > limit)
        problem = tooLarge;
    else
        result = BoundedRead::Read;
    close(fd);
    if (result != BoundedRead::Read)
        text.clear();
    return result;
}
