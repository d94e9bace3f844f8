// SPDX-License-Identifier: MIT
// The store file on disk: its location, reading, the flock with its bounded wait, and the
// atomic replacement.
#include "platform/registry/regfile_store.h"

#include "platform/posix/posix_lock.h"
#include "platform/posix/posix_write.h"
#include "platform/posix/quoted_text.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* folderName = "quorvane";
constexpr const char* fileName = "settings.reg";
// The lock needs a file of its own: regfileReplaceStore renames a new file over the store, and a
// flock held on the old one would not keep out a writer that opens the new one.
constexpr const char* lockSuffix = ".lock";
constexpr const char* queueSuffix = ".queue";
constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;
constexpr std::size_t readChunkBytes = 64 * 1024;

// How long a write waits for the lock, and whether a wait that runs out is told on stderr.
struct LockWait {
    // Atomic, so that one thread may set the wait while another is in regfileLockStore.
    std::atomic<std::chrono::milliseconds::rep> milliseconds{regfileDefaultLockWait.count()};
    std::atomic<bool> told{false};
};

LockWait lockWait;

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Takes HOME when it is an absolute path, and asks the user database only when it is unset, empty
// or relative.
std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return std::string(home);
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found left null when the user has no entry, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !isAbsolute(found->pw_dir))
        return std::nullopt;
    // Copied because pw_dir points into buffer, which ends with this function.
    return std::string(found->pw_dir);
}

// Creates each missing folder along path, all of them with mode 0700.
bool makeFolders(const std::string& path) {
    // The search starts at 1 to pass the leading slash. For "/home/u/.config" the prefixes are
    // "/home", "/home/u" and, once find gives npos, the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        // EEXIST also covers a folder that another process has just made. A folder that was there
        // keeps its mode.
        if (mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir reports EEXIST for a plain file too, so the end of the path is checked to be a folder.
    // stat follows links, so a link to a folder will do.
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The file to replace: the store itself, or the file its symbolic link resolves to.
std::string replacementTarget(const std::string& file) {
    // lstat looks at the link itself. Renaming over the link's own path would put a plain file in
    // its place and leave the file it points to unchanged.
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return file;
    // Null for a link whose target does not exist; the link's own path is then the one replaced.
    // Otherwise the string is allocated by realpath and freed here.
    char* resolved = realpath(file.c_str(), nullptr);
    if (!resolved)
        return file;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

void tellLockBusy(const RegfileStorePaths& paths) {
    std::fprintf(
        stderr,
        "quorvane: the settings could not be saved: another process holds the store's lock %s\n",
        posixQuoted(paths.lock).c_str());
}
} // namespace

void regfileSetLockWait(std::chrono::milliseconds wait) {
    lockWait.milliseconds = wait.count();
    lockWait.told = true;
}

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
    // Drops trailing slashes but keeps a lone "/", which the next step turns into "" so that the
    // folder becomes "/quorvane" and not "//quorvane".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    RegfileStorePaths paths;
    paths.folder = (base == "/" ? "" : base) + "/" + folderName;
    paths.file = paths.folder + "/" + fileName;
    paths.lock = paths.file + lockSuffix;
    paths.queue = paths.file + queueSuffix;
    return paths;
}

RegfileContent regfileReadStore(const RegfileStorePaths& paths) {
    RegfileContent content;
    // Not blocking: a FIFO in the store's place must not hang the reader.
    int fd = open(paths.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that something along the path is not a folder, so no store can be there.
        // Other errors, such as a denied permission, must not pass for a missing file, or a caller
        // might write a new store over one it could not read.
        content.status = errno == ENOENT || errno == ENOTDIR ? RegfileReadStatus::Missing
                                                             : RegfileReadStatus::Unreadable;
        return content;
    }
    // Set ahead of the checks, so that each early return below reports Unreadable with no bytes.
    content.status = RegfileReadStatus::Unreadable;
    struct stat status;
    // Asked of the open descriptor, not the path, so the file checked is the file read.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<unsigned long long>(status.st_size) > regfileMaxStoreBytes) {
        close(fd);
        return content;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[readChunkBytes];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // The limit is tested again because the file may have grown since fstat.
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
    // Filled in only after the end of the file was reached, so a caller never gets part of a
    // store.
    content.bytes = std::move(bytes);
    return content;
}

RegfileLock regfileLockStore(const RegfileStorePaths& paths) {
    RegfileLock lock;
    if (!makeFolders(paths.folder))
        return lock;
    int queue = open(paths.queue.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    int fd = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (queue < 0 || fd < 0) {
        // One of the two may be -1; close then just fails.
        close(queue);
        close(fd);
        return lock;
    }
    // In the queue first, then the lock: a writer that has just let go of the lock and wants
    // it again waits behind the one that was waiting for it.
    auto wait = std::chrono::milliseconds(lockWait.milliseconds);
    // One deadline covers both waits: of 25 ms, 10 spent in the queue leave 15 for the lock.
    auto deadline = std::chrono::steady_clock::now() + wait;
    PosixLockResult result = posixLockExclusive(queue, wait);
    if (result == PosixLockResult::Locked)
        result = posixLockExclusive(fd, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()));
    // Let go as soon as the wait for the lock is over, whatever its result, so that the next
    // writer can move up while this one writes.
    close(queue);
    if (result == PosixLockResult::Locked) {
        lock.status = RegfileLockStatus::Locked;
        lock.fd = fd;
        return lock;
    }
    // lock.fd stays -1 here, which regfileUnlockStore ignores.
    close(fd);
    if (result == PosixLockResult::Busy) {
        lock.status = RegfileLockStatus::Busy;
        if (lockWait.told)
            tellLockBusy(paths);
    }
    return lock;
}

void regfileUnlockStore(int lockFd) {
    if (lockFd >= 0)
        close(lockFd); // closing the last descriptor releases the flock
}

bool regfileReplaceStore(const RegfileStorePaths& paths, const std::string& bytes) {
    // Resolved before the temporary file is made, since rename works only within one file system
    // and the link's target may be on another.
    std::string target = replacementTarget(paths.file);
    std::string temporary;
    int fd = posixCreateTemporary(target, fileMode, temporary);
    if (fd < 0)
        return false;
    return posixRenameIntoPlace(fd, temporary, target, bytes, fileMode);
}

void regfileSyncStoreFolder(const RegfileStorePaths& paths) {
    // Resolving again after the rename still leads to the same folder, as the link itself was left
    // in place.
    posixSyncFolderOf(replacementTarget(paths.file));
}
