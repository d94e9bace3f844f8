// SPDX-License-Identifier: MIT
// Implements the lock with flock on $XDG_RUNTIME_DIR/quorvane-DISPLAY.lock ('/' in an absolute
// socket path becomes '_'). The file is left in place: removing it would let a third run lock a
// new file while the first still holds the old one. The lock goes with the process.
#include "platform/scrnsave/single_run_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleRunLock::SingleRunLock(const std::string& display) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return;
    std::string name = display;
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = std::string(runtime) + "/quorvane-" + name + ".lock";
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        taken = true;
}

SingleRunLock::~SingleRunLock() {
    if (fd >= 0)
        close(fd);
}
