// SPDX-License-Identifier: MIT
// The per-user store file on disk: $XDG_CONFIG_HOME/quorvane/settings.reg, or
// ~/.config/quorvane/settings.reg when XDG_CONFIG_HOME is unset, empty or relative. Reading it,
// locking it against other processes, and replacing it atomically.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct RegfileStorePaths {
    std::string folder; // .../quorvane
    std::string file;   // .../quorvane/settings.reg
    std::string lock;   // .../quorvane/settings.reg.lock, the file that flock is taken on
    std::string queue;  // .../quorvane/settings.reg.queue, locked by a writer waiting for it
};

// Where the store lives; nothing when neither XDG_CONFIG_HOME nor a home folder is known.
std::optional<RegfileStorePaths> regfileStorePaths();

enum class RegfileReadStatus {
    Read,       // bytes holds the whole file
    Missing,    // there is no file (or no folder)
    Unreadable, // there is something, but it cannot be read whole: never to be overwritten
};

struct RegfileContent {
    RegfileReadStatus status = RegfileReadStatus::Missing;
    std::string bytes;
    std::string failure; // why the file is Unreadable, as the end of a sentence about it
};

// Files above this size are taken as unreadable rather than read into memory.
constexpr std::size_t regfileMaxStoreBytes = 16 * 1024 * 1024;

RegfileContent regfileReadStore(const RegfileStorePaths& paths);

// How long a write waits for the store's lock while another process holds it, by default: long
// enough for another process's write of a usual store (a few milliseconds, its fsync included),
// short enough that a saver run still ends at once after the input that ended it.
constexpr std::chrono::milliseconds regfileDefaultLockWait{25};

// Sets how long every later write of this process waits for the lock (a configuration run
// asks for a few seconds). A wait that runs out makes the write fail with nothing changed. A
// wait of zero or less tries the lock once.
void regfileSetLockWait(std::chrono::milliseconds wait);

// Why this process must not write the store, or an empty string when it may. It writes only
// the files of its own (effective) user: the store's folder, when it exists, and the store,
// when it exists, must be that user's, and the file behind a symbolic link and its folder as
// well; a missing folder is made only inside a folder of that user's or of root's (a run of
// root's with another user's HOME thus makes no folder in it). Before the lock: locking
// creates files.
std::string regfileForeignOwner(const RegfileStorePaths& paths);

enum class RegfileLockStatus {
    Locked,
    Busy,   // another process held the lock for the whole wait
    Failed, // the folder or the lock file could not be made or opened
};

struct RegfileLock {
    RegfileLockStatus status = RegfileLockStatus::Failed;
    int fd = -1;         // the lock file's descriptor while Locked
    std::string failure; // why it is not Locked, as the end of a sentence about the store
};

// Creates the folder and any missing folder above it with mode 0700, then takes the exclusive
// lock, waiting for it as regfileSetLockWait says.
RegfileLock regfileLockStore(const RegfileStorePaths& paths);
void regfileUnlockStore(int lockFd);

// Replaces the file with the given bytes: written to a new file beside it, flushed to disk and
// renamed over it, with the old file's mode (0600 for a new store). When the store is a
// symbolic link, the file it points to is replaced. Returns an empty string when replaced;
// otherwise why not, as the end of a sentence about the store, and the old file is as it was.
std::string regfileReplaceStore(const RegfileStorePaths& paths, const std::string& bytes);

// Flushes the folder of the replaced file, so that the rename outlasts a crash. It needs no
// lock: done after the lock is let go, the lock is held for one flush to disk, not two.
void regfileSyncStoreFolder(const RegfileStorePaths& paths);
