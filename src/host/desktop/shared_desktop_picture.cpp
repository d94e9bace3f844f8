// SPDX-License-Identifier: MIT
// Implements the shared picture as a memfd: a header of a tag, the width and the height, then the
// rows of red, green, blue bytes; sealed against any change before the runs start. A run reads it
// with pread, as all runs share the file's offset, and takes it only from its group's process
// (the variable counts only in a run of a group) and only as a sealed memory file of that shape.
#include "host/desktop/shared_desktop_picture.h"

#include "platform/scrnsave/run_group.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kVariable = "QUORVANE_DESKTOP_PICTURE";
constexpr const char* kNone = "none";
constexpr char kTag[8] = {'Q', 'V', 'R', 'G', 'B', '1', 0, 0};
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

struct Header {
    char tag[8];
    std::int32_t width;
    std::int32_t height;
};

bool writeAll(int file, const void* bytes, std::size_t size, off_t at) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t written = pwrite(file, from, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        from += written;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int file, void* bytes, std::size_t size, off_t at) {
    auto* to = static_cast<std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t got = pread(file, to, size, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The picture in a memory file of the header's shape; empty for anything else.
RgbPicture readShared(int file) {
    Header header{};
    struct stat status {};
    if (fstat(file, &status) != 0 || !readAll(file, &header, sizeof header, 0) ||
        std::memcmp(header.tag, kTag, sizeof kTag) != 0 ||
        !pictureSizeAllowed(header.width, header.height) ||
        status.st_size !=
            static_cast<off_t>(sizeof header + std::size_t{3} *
                                                   static_cast<std::size_t>(header.width) *
                                                   static_cast<std::size_t>(header.height)))
        return {};
    RgbPicture picture;
    picture.width = header.width;
    picture.height = header.height;
    picture.rgb.resize(static_cast<std::size_t>(header.width) * header.height * 3);
    if (!readAll(file, picture.rgb.data(), picture.rgb.size(), sizeof header))
        return {};
    return picture;
}

} // namespace

std::string desktopSharePicture(const RgbPicture& picture) {
    if (picture.empty())
        return std::string(kVariable) + "=" + kNone;
    // Inherited by the runs: no close-on-exec.
    const int file = memfd_create("quorvane-desktop", MFD_ALLOW_SEALING);
    if (file < 0)
        return std::string();
    Header header{};
    std::memcpy(header.tag, kTag, sizeof kTag);
    header.width = picture.width;
    header.height = picture.height;
    if (!writeAll(file, &header, sizeof header, 0) ||
        !writeAll(file, picture.rgb.data(), picture.rgb.size(), sizeof header) ||
        fcntl(file, F_ADD_SEALS, kSeals) != 0) {
        close(file);
        return std::string();
    }
    return std::string(kVariable) + "=" + std::to_string(file);
}

bool desktopTakeSharedPicture(RgbPicture* picture) {
    const char* value = std::getenv(kVariable);
    if (value == nullptr || scrnsaveRunGroupParent() == 0)
        return false;
    *picture = RgbPicture{};
    if (std::strcmp(value, kNone) == 0)
        return true;
    char* end = nullptr;
    const long file = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || file < 3 || file > INT32_MAX)
        return false;
    // Only a file of the group's own shape is taken, and closed.
    if (fcntl(static_cast<int>(file), F_GET_SEALS) != kSeals)
        return false;
    *picture = readShared(static_cast<int>(file));
    close(static_cast<int>(file));
    return true;
}
