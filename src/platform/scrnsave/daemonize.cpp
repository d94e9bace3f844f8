// SPDX-License-Identifier: MIT
// Implements -f with fork and a pipe: the run writes one byte once it shows; the waiting process
// reads that byte, or the pipe's end when the run exits first, and then the run's status.
#include "platform/scrnsave/daemonize.h"

#include "platform/scrnsave/run_group.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitSignalBase = 128;

std::atomic<int> showingFd{-1};
std::atomic<bool> told{false};

int statusOf(pid_t run) {
    int status = 0;
    while (waitpid(run, &status, 0) < 0) {
        if (errno != EINTR)
            return kExitFailure;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? kExitSignalBase + WTERMSIG(status) : kExitFailure;
}

int waitUntilShowing(int readFd, pid_t run) {
    char shown = 0;
    ssize_t count = 0;
    do
        count = read(readFd, &shown, 1);
    while (count < 0 && errno == EINTR);
    close(readFd);
    return count == 1 ? 0 : statusOf(run);
}

int cannotDaemonize() {
    std::fprintf(stderr, "quorvane: cannot start the run in a process of its own (-f): %s\n",
                 std::strerror(errno));
    return kExitFailure;
}

} // namespace

std::optional<int> scrnsaveDaemonize() {
    // A run of a group, started with the same command line, is waited for by the group's
    // process, which is itself the one that went on by itself.
    if (scrnsaveRunGroupParent() != 0)
        return std::nullopt;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return cannotDaemonize();
    const pid_t run = fork();
    if (run < 0) {
        const int saved = errno;
        close(fds[0]);
        close(fds[1]);
        errno = saved;
        return cannotDaemonize();
    }
    if (run > 0) {
        close(fds[1]);
        return waitUntilShowing(fds[0], run);
    }
    close(fds[0]);
    // Out of the caller's session and process group, whose signals and terminal it leaves.
    setsid();
    showingFd.store(fds[1]);
    return std::nullopt;
}

void scrnsaveTellShowing() {
    if (told.exchange(true))
        return;
    const int fd = showingFd.exchange(-1);
    if (fd >= 0) {
        const char shown = 'U';
        [[maybe_unused]] const ssize_t written = write(fd, &shown, 1);
        close(fd);
    }
    scrnsaveTellGroupOfShowing();
}
