// SPDX-License-Identifier: MIT
// Implements the portal's file through a descriptor of its folder: the name is opened without
// following a link at it, the checks and the decoding go by the opened file, and the removal
// goes by the same folder and name once they are seen to name the same file still.
#include "host/desktop/portal_screenshot_file.h"

#include "host/desktop/picture_file.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool notBefore(const statx_timestamp& time, const std::timespec& moment) {
    return time.tv_sec > moment.tv_sec ||
           (time.tv_sec == moment.tv_sec && time.tv_nsec >= moment.tv_nsec);
}

// Whether the opened file is the portal's own for this call: born at or after callBegan (a
// file that was there before, which the portal may have written over, is the user's) and
// without a second name. A file system that keeps no birth time keeps the file.
bool madeForTheCall(int file, const std::timespec& callBegan) {
    struct statx status {};
    return statx(file, "", AT_EMPTY_PATH, STATX_BTIME | STATX_NLINK, &status) == 0 &&
           (status.stx_mask & STATX_BTIME) != 0 && (status.stx_mask & STATX_NLINK) != 0 &&
           status.stx_nlink == 1 && notBefore(status.stx_btime, callBegan);
}

// Removes name from folder when it still names the file that was read.
void removeIfStillThere(int folder, const std::string& name, const struct stat& read) {
    struct stat now {};
    if (fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == read.st_dev && now.st_ino == read.st_ino)
        unlinkat(folder, name.c_str(), 0);
}

// Whether stream begins as a PNG or a JPEG file does; it is left at its start.
bool looksLikePicture(std::FILE* stream) {
    unsigned char start[8] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, stream);
    std::rewind(stream);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return (got == sizeof start && std::memcmp(start, png, sizeof png) == 0) ||
           (got >= 3 && start[0] == 0xff && start[1] == 0xd8 && start[2] == 0xff);
}

// Reads the picture from name in folder (when decode), and removes the file when it is a picture
// file made for the call.
RgbPicture takeFromFolder(int folder, const std::string& name, const std::timespec& callBegan,
                          bool decode) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int file =
        openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return {};
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
        status.st_size > portalScreenshotMaxBytes) {
        close(file);
        return {};
    }
    const bool removable = madeForTheCall(file, callBegan);
    std::FILE* stream = fdopen(file, "rb");
    if (stream == nullptr) {
        close(file);
        return {};
    }
    RgbPicture picture;
    const bool loaded = decode ? pictureLoadOpenFile(stream, picture) : looksLikePicture(stream);
    std::fclose(stream);
    if (loaded && removable)
        removeIfStillThere(folder, name, status);
    return picture;
}

// The file at path, through its folder: taken as takeFromFolder does.
RgbPicture takeFile(const std::string& path, const std::timespec& callBegan, bool decode) {
    const size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos)
        return {};
    const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    RgbPicture picture = takeFromFolder(folder, name, callBegan, decode);
    close(folder);
    return picture;
}

} // namespace

RgbPicture portalTakeScreenshotFile(const std::string& path, const std::timespec& callBegan) {
    return takeFile(path, callBegan, true);
}

void portalRemoveScreenshotFile(const std::string& path, const std::timespec& callBegan) {
    takeFile(path, callBegan, false);
}
