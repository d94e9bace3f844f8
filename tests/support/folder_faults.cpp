// SPDX-License-Identifier: MIT
#include "support/folder_faults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* smallFileSystem = "size=256k";
constexpr char zeroBlock[4096] = {};

// Whether the calling thread (the test's main thread) has its mount namespace of its own.
bool privateMounts = false;

// Gives the calling thread a mount namespace of its own, whose mounts nothing else sees; once.
std::string enterPrivateMounts() {
    // Later holders share the namespace the first one entered; after a failure the flag stays
    // false and the next holder tries again.
    if (privateMounts)
        return {};
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of the test's own: ") + std::strerror(errno);
    // A new namespace can still pass mounts on to the one it was copied from until propagation is
    // made private for the whole tree.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts cannot be made private: ") + std::strerror(errno);
    privateMounts = true;
    return {};
}

std::string mountFailure(const char* what) {
    // Reads errno, so it must directly follow the failed call.
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : path(folder) {
    // Permission bits do not stop root from writing, so root needs a read-only mount instead.
    if (geteuid() != 0) {
        if (chmod(path.c_str(), 0500) != 0)
            why = mountFailure("chmod");
        return;
    }
    why = enterPrivateMounts();
    if (!why.empty())
        return;
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why = mountFailure("bind mount");
        return;
    }
    // Set before the remount, so the destructor removes the bind mount even if that fails. Two
    // steps are needed because a plain bind ignores MS_RDONLY.
    mounted = true;
    if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        why = mountFailure("read-only remount");
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // A lazy detach succeeds even while files in the folder are open.
    if (mounted)
        umount2(path.c_str(), MNT_DETACH);
    else if (geteuid() != 0)
        chmod(path.c_str(), 0700);
}

FullFolder::FullFolder(const std::string& folder) : path(folder) {
    if (geteuid() != 0) {
        why = "only root can mount a small file system for the test";
        return;
    }
    why = enterPrivateMounts();
    if (!why.empty())
        return;
    if (mount("none", path.c_str(), "tmpfs", 0, smallFileSystem) != 0) {
        why = mountFailure("tmpfs mount");
        return;
    }
    mounted = true;
}

FullFolder::~FullFolder() {
    if (mounted)
        umount2(path.c_str(), MNT_DETACH);
}

void FullFolder::fill() const {
    const int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A short write still counts as progress; the loop ends at the error for a full file system,
    // after at most 64 blocks of 4096 bytes in 256k.
    while (write(fd, zeroBlock, sizeof zeroBlock) > 0) {
    }
    // The last bytes, less than a block.
    while (write(fd, zeroBlock, 1) > 0) {
    }
    close(fd);
}
