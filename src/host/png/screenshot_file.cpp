// SPDX-License-Identifier: MIT
// Implements screenshotWrite over pngEncodeFrame and the POSIX temporary-and-rename helpers.
#include "host/png/screenshot_file.h"

#include "host/png/png_file.h"
#include "platform/posix/posix_write.h"
#include "platform/posix/quoted_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr mode_t kCreationMode = 0666;

// The file a link at path names, or path itself.
std::string resolvedTarget(const std::string& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The mode a plain creation would give: 0666 less the umask. The umask can only be read by
// setting it; at the end of a run no other thread creates files.
mode_t creationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return kCreationMode & ~mask;
}

std::string cannotWrite(const std::string& path, const char* reason) {
    return "cannot write the screenshot " + posixQuoted(path) + ": " + reason;
}

} // namespace

std::string screenshotWrite(const std::string& path, int width, int height,
                            const std::vector<std::uint8_t>& rgba) {
    if (rgba.empty())
        return "no frame was drawn, so " + posixQuoted(path) + " was not written";
    std::string png;
    if (!pngEncodeFrame(width, height, rgba, png))
        return cannotWrite(path, "the frame could not be encoded");
    const std::string target = resolvedTarget(path);
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return cannotWrite(path, "it is not a regular file");
    const mode_t mode = creationMode();
    std::string temporary;
    const int fd = posixCreateTemporary(target, mode, temporary);
    if (fd < 0)
        return cannotWrite(path, std::strerror(errno));
    if (!posixReplaceFile(fd, temporary, target, png, mode))
        return cannotWrite(path, std::strerror(errno));
    return {};
}
