// SPDX-License-Identifier: MIT
// Implements the lock over the abstract socket "quorvane/UID/DISPLAY" (a hash of DISPLAY when
// the whole name would not fit): bind takes it, the kernel lets go of it when the process ends,
// and a run that finds it bound connects to learn, from the holder's credentials, whether a run
// of its own user holds it. Abstract names carry no permissions: another user can bind the name
// first, which is said, never taken for a run of ours. The holder never accepts: each run that
// asks stays in its queue until it ends, and a run that finds the queue full is told so at
// once (its probe does not wait) and says so.
#include "platform/scrnsave/single_run_lock.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A holder that has just ended may still own the name for a moment.
constexpr int kBindAttempts = 2;

std::string lockName(const std::string& display) {
    const std::string prefix = "quorvane/" + std::to_string(getuid()) + "/";
    std::string name = prefix + display;
    if (name.size() < sizeof(sockaddr_un::sun_path) - 1 &&
        name.find('\0') == std::string::npos)
        return name;
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char byte : display) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return prefix + hex;
}

socklen_t abstractAddress(const std::string& name, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

int lockSocket(int flags) {
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

// The user id of the process that listens on the name; -1 when none answers.
long holderUser(const sockaddr_un& address, socklen_t length) {
    const int probe = lockSocket(SOCK_NONBLOCK);
    if (probe < 0)
        return -1;
    long user = -1;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0)
        user = static_cast<long>(credentials.uid);
    close(probe);
    return user;
}

} // namespace

SingleRunLock::SingleRunLock(const std::string& display) {
    sockaddr_un address;
    const socklen_t length = abstractAddress(lockName(display), &address);
    for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
        fd = lockSocket(0);
        if (fd < 0) {
            why = std::string("no socket for the saver's lock: ") + std::strerror(errno);
            return;
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            listen(fd, SOMAXCONN) == 0)
            return;
        const int bindError = errno;
        close(fd);
        fd = -1;
        if (bindError != EADDRINUSE) {
            why = std::string("cannot take the saver's lock: ") + std::strerror(bindError);
            return;
        }
        const long user = holderUser(address, length);
        if (user == static_cast<long>(getuid())) {
            taken = true;
            return;
        }
        if (user >= 0) {
            why = "another user's process (user id " + std::to_string(user) +
                  ") holds the saver's lock for this display";
            return;
        }
    }
    why = "a process that does not answer holds the saver's lock for this display";
}

SingleRunLock::~SingleRunLock() {
    if (fd >= 0)
        close(fd);
}
