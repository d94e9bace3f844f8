// The store file on disk: its location, reading, the flock and the atomic replacement.
#include "platform/registry/regfile_store.h"

#include "platform/posix/posix_write.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* folderName = "quorvane";
constexpr const char* fileName = "settings.reg";
constexpr const char* lockSuffix = ".lock";
constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;
constexpr std::size_t readChunkBytes = 64 * 1024;

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return std::string(home);
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !isAbsolute(found->pw_dir))
        return std::nullopt;
    return std::string(found->pw_dir);
}

// Creates each missing folder along path, all of them with mode 0700.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The file to replace: the store itself, or the file its symbolic link resolves to.
std::string replacementTarget(const std::string& file) {
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return file;
    char* resolved = realpath(file.c_str(), nullptr);
    if (!resolved)
        return file;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

std::optional<RegfileStorePaths> regfileStorePaths() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (isAbsolute(configHome)) {
        base = configHome;
    } else {
        std::optional<std::string> home = homeFolder();
        if (!home)
            return std::nullopt;
        base = *home + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    RegfileStorePaths paths;
    paths.folder = (base == "/" ? "" : base) + "/" + folderName;
    paths.file = paths.folder + "/" + fileName;
    paths.lock = paths.file + lockSuffix;
    return paths;
}

RegfileContent regfileReadStore(const RegfileStorePaths& paths) {
    RegfileContent content;
    // Not blocking: a FIFO in the store's place must not hang the reader.
    int fd = open(paths.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        content.status = errno == ENOENT || errno == ENOTDIR ? RegfileReadStatus::Missing
                                                             : RegfileReadStatus::Unreadable;
        return content;
    }
    content.status = RegfileReadStatus::Unreadable;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<unsigned long long>(status.st_size) > regfileMaxStoreBytes) {
        close(fd);
        return content;
    }
    std::string bytes;
    char chunk[readChunkBytes];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > regfileMaxStoreBytes) {
            close(fd);
            return content;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    content.status = RegfileReadStatus::Read;
    content.bytes = std::move(bytes);
    return content;
}

int regfileLockStore(const RegfileStorePaths& paths) {
    if (!makeFolders(paths.folder))
        return -1;
    int fd = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (fd < 0)
        return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

void regfileUnlockStore(int lockFd) {
    if (lockFd >= 0)
        close(lockFd); // closing the last descriptor releases the flock
}

bool regfileReplaceStore(const RegfileStorePaths& paths, const std::string& bytes) {
    std::string target = replacementTarget(paths.file);
    std::string temporary;
    int fd = posixCreateTemporary(target, fileMode, temporary);
    if (fd < 0)
        return false;
    return posixReplaceFile(fd, temporary, target, bytes, fileMode);
}
