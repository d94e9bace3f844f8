// SPDX-License-Identifier: MIT
// Implements the lock with flock on $XDG_RUNTIME_DIR/quorvane-DISPLAY.lock ('/' in an absolute
// socket path becomes '_'). The run that holds it removes the file before it lets go, so none
// is left behind; a run that opened the file just before it went then holds a file no longer
// named there, which it sees by comparing the file it locked with the one at the path, and it
// tries again with a new one. The lock goes with the process, if it is killed too.
#include "platform/scrnsave/single_run_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each try finds the file of a run that ended meanwhile: more than a few is no run at all.
constexpr int kTries = 8;

// Whether fd is the file now at path.
bool isFileAt(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

SingleRunLock::SingleRunLock(const std::string& display) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return;
    std::string name = display;
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string file = std::string(runtime) + "/quorvane-" + name + ".lock";
    for (int attempt = 0; attempt < kTries; ++attempt) {
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            taken = errno == EWOULDBLOCK;
            return;
        }
        if (isFileAt(fd, file)) {
            path = file;
            return;
        }
        close(fd);
        fd = -1;
    }
}

SingleRunLock::~SingleRunLock() {
    if (!path.empty())
        unlink(path.c_str());
    if (fd >= 0)
        close(fd);
}
