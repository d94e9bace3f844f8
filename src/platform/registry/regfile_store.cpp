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
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* folderName = "quorvane";
constexpr const char* fileName = "settings.reg";
// The lock is a file of its own because the store is replaced by a rename: a flock on the store
// itself would stay with the old inode, and a later writer would lock the new one beside it.
constexpr const char* lockSuffix = ".lock";
constexpr const char* queueSuffix = ".queue";
constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;
constexpr std::size_t readChunkBytes = 64 * 1024;

// How long a write waits for the lock.
std::atomic<std::chrono::milliseconds::rep> lockWaitMilliseconds{regfileDefaultLockWait.count()};

// A null pointer, as getenv gives for an unset variable, an empty string and a relative path all
// count as no path, so the store's place never depends on the working directory.
bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return std::string(home);
    // sysconf gives -1 where the system names no limit, hence the size to fall back on.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !isAbsolute(found->pw_dir))
        return std::nullopt;
    return std::string(found->pw_dir);
}

// "/a/b" gives "/a". "/a", whose only slash is the first character, gives "/", as does a path with
// no slash.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string because(int error) {
    return std::strerror(error);
}

// Creates each missing folder along path, all of them with mode 0700: an empty string, or why
// the folder is not there.
std::string makeFolders(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/home/u/.config" makes "/home",
    // "/home/u" and then, with slash at npos, the whole path, after which the loop ends.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST)
            return "its folder " + posixQuoted(prefix) + " cannot be made: " + because(errno);
        if (slash == std::string::npos)
            break;
    }
    // EEXIST above also comes from a plain file of that name, so the last folder is looked at
    // again. stat follows links, so a link to a folder will do.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return "its folder " + posixQuoted(path) + " is not a folder";
    return {};
}

// Why one of the store's own files (what names it: "its lock") could not be opened, or made: a
// file that is not there yet was refused by its folder.
std::string openFailure(const std::string& what, const std::string& file, int error) {
    // The caller passes errno in as error because lstat may overwrite it. lstat does not follow
    // links, so a dangling link counts as a file that is there.
    struct stat status;
    if (lstat(file.c_str(), &status) != 0)
        return "its folder " + posixQuoted(folderOf(file)) +
               " cannot be written: " + because(error);
    return what + " " + posixQuoted(file) + " cannot be opened: " + because(error);
}

std::string belongsToAnother(const std::string& what, uid_t owner) {
    return what + " belongs to another user (uid " + std::to_string(owner) + ")";
}

// The file to replace: the store itself, or the file its symbolic link resolves to.
std::string replacementTarget(const std::string& file) {
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return file;
    // Given a null buffer, realpath allocates the result, which is freed below. It fails on a
    // dangling link, and then the link's own path is the one replaced.
    char* resolved = realpath(file.c_str(), nullptr);
    if (!resolved)
        return file;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

// Holds for locks taken from now on; a regfileLockStore already waiting has read its value.
void regfileSetLockWait(std::chrono::milliseconds wait) {
    lockWaitMilliseconds = wait.count();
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
    // Trailing slashes go, but a lone "/" stays and is turned into an empty string below:
    // "/home/u/.config/" gives "/home/u/.config/quorvane", and "/" gives "/quorvane" rather than
    // "//quorvane".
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
        // Missing also covers a path that runs through something that is not a folder (ENOTDIR).
        content.status = errno == ENOENT || errno == ENOTDIR ? RegfileReadStatus::Missing
                                                             : RegfileReadStatus::Unreadable;
        content.failure = "it cannot be read: " + because(errno);
        return content;
    }
    // Stays so until the end of the file is reached, so no early return can pass for a complete
    // read.
    content.status = RegfileReadStatus::Unreadable;
    const std::string tooLarge = "it is larger than 16 MiB, the most that is read";
    // Zeroed, so that after a failed fstat the mode tests below read 0 and not leftover memory.
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<unsigned long long>(status.st_size) > regfileMaxStoreBytes) {
        content.failure = S_ISDIR(status.st_mode)    ? "it is a folder, not a file"
                          : !S_ISREG(status.st_mode) ? "it is not a regular file"
                                                     : tooLarge;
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
        // The size is checked again as the bytes come in, since the file may grow after fstat. A
        // file of exactly the limit is still read.
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > regfileMaxStoreBytes) {
            content.failure = got < 0 ? "reading it failed: " + because(errno) : tooLarge;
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

// An empty string means that no other owner was found, which includes paths that could not be
// looked at.
std::string regfileForeignOwner(const RegfileStorePaths& paths) {
    const uid_t self = geteuid();
    constexpr uid_t root = 0;
    // The store's folder, or the nearest folder above it that there is.
    std::string folder = paths.folder;
    bool toBeMade = false;
    struct stat status;
    while (stat(folder.c_str(), &status) != 0) {
        // Anything else that is wrong with the path, the lock tells.
        if (errno != ENOENT || folder == "/")
            return {};
        folder = folderOf(folder);
        toBeMade = true;
    }
    // A folder of root's is accepted only as the place where missing folders would be made, not as
    // the store's own folder.
    if (status.st_uid != self && !(toBeMade && status.st_uid == root))
        return belongsToAnother((toBeMade ? "the folder " : "its folder ") + posixQuoted(folder),
                                status.st_uid);
    if (toBeMade)
        return {};
    const std::string target = replacementTarget(paths.file);
    if (stat(target.c_str(), &status) == 0 && status.st_uid != self)
        return belongsToAnother(target == paths.file ? "it" : "the file " + posixQuoted(target),
                                status.st_uid);
    // For a linked store the target's folder counts too, as the replacement is made there and not
    // beside the link.
    const std::string targetFolder = folderOf(target);
    if (target != paths.file && stat(targetFolder.c_str(), &status) == 0 && status.st_uid != self)
        return belongsToAnother("the folder " + posixQuoted(targetFolder), status.st_uid);
    return {};
}

// On Locked the caller owns fd and hands it to regfileUnlockStore; otherwise both descriptors are
// closed and failure says why.
RegfileLock regfileLockStore(const RegfileStorePaths& paths) {
    RegfileLock lock;
    lock.failure = makeFolders(paths.folder);
    if (!lock.failure.empty())
        return lock;
    int queue = open(paths.queue.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (queue < 0) {
        lock.failure = openFailure("its queue file", paths.queue, errno);
        return lock;
    }
    int fd = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (fd < 0) {
        lock.failure = openFailure("its lock", paths.lock, errno);
        close(queue);
        return lock;
    }
    // In the queue first, then the lock: a writer that has just let go of the lock and wants
    // it again waits behind the one that was waiting for it.
    auto wait = std::chrono::milliseconds(lockWaitMilliseconds);
    // One deadline covers both waits: with 500 ms in all and 200 spent in the queue, about 300 are
    // left for the lock.
    auto deadline = std::chrono::steady_clock::now() + wait;
    PosixLockResult result = posixLockExclusive(queue, wait);
    if (result == PosixLockResult::Locked)
        result = posixLockExclusive(fd, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()));
    // Leaving the queue lets the next writer in it move on to wait for the lock itself.
    close(queue);
    if (result == PosixLockResult::Locked) {
        lock.status = RegfileLockStatus::Locked;
        lock.fd = fd;
        return lock;
    }
    // Saved first, as close may change errno.
    const int error = errno;
    close(fd);
    if (result == PosixLockResult::Busy) {
        lock.status = RegfileLockStatus::Busy;
        lock.failure = "another process holds its lock " + posixQuoted(paths.lock);
    } else {
        lock.failure =
            "its lock " + posixQuoted(paths.lock) + " cannot be taken: " + because(error);
    }
    return lock;
}

// The lock file stays on disk: were it deleted, a process still waiting on the old inode and one
// making a new file could both hold a lock.
void regfileUnlockStore(int lockFd) {
    if (lockFd >= 0)
        close(lockFd); // closing the last descriptor releases the flock
}

// Takes no lock itself, so a caller that reads, changes and writes back must hold the one from
// regfileLockStore throughout.
std::string regfileReplaceStore(const RegfileStorePaths& paths, const std::string& bytes) {
    const std::string target = replacementTarget(paths.file);
    struct stat status;
    // A store that exists keeps its permission bits, say 0640, without any setuid, setgid or
    // sticky bit; a new one gets 0600.
    const mode_t mode = stat(target.c_str(), &status) == 0 ? status.st_mode & 0777 : fileMode;
    std::string temporary;
    const int fd = posixCreateTemporary(target, mode, temporary);
    if (fd < 0)
        return "its folder " + posixQuoted(folderOf(target)) +
               " cannot be written: " + because(errno);
    if (!posixRenameIntoPlace(fd, temporary, target, bytes, mode))
        return "writing it failed: " + because(errno);
    return {};
}

// A rename is sure to survive a power loss only once its folder is synced; for a linked store that
// is the target's folder.
void regfileSyncStoreFolder(const RegfileStorePaths& paths) {
    posixSyncFolderOf(replacementTarget(paths.file));
}
