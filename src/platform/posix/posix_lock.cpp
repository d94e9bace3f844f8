// SPDX-License-Identifier: MIT
// Implements posixLockExclusive. The wait happens inside a blocking flock on a thread of its
// own, which the kernel wakes as soon as the holder lets go; trying LOCK_NB now and then
// instead would lose every race against a holder that saves in a loop and takes the lock
// again at once. The thread works on a duplicate of the descriptor: when the wait runs out it
// is left blocked, and lets go of a lock that comes too late.
#include "platform/posix/posix_lock.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// What the waiting thread tells the caller.
struct LockWaiter {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool locked = false;
    bool abandoned = false; // the caller's wait ran out
};

bool lockBlocking(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Starts the waiting thread with every signal blocked, so that the process's signals keep
// going to the threads that handle them.
bool startWaiter(const std::shared_ptr<LockWaiter>& waiter, int waitFd) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    bool started = true;
    try {
        std::thread([waiter, waitFd] {
            bool locked = lockBlocking(waitFd);
            std::lock_guard<std::mutex> guard(waiter->mutex);
            if (locked && waiter->abandoned)
                flock(waitFd, LOCK_UN);
            close(waitFd);
            waiter->done = true;
            waiter->locked = locked;
            waiter->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}
} // namespace

PosixLockResult posixLockExclusive(int fd, std::chrono::milliseconds wait) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return PosixLockResult::Locked;
        if (errno == EWOULDBLOCK)
            break;
        if (errno != EINTR)
            return PosixLockResult::Failed;
    }
    if (wait <= std::chrono::milliseconds::zero())
        return PosixLockResult::Busy;
    int waitFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (waitFd < 0)
        return PosixLockResult::Failed;
    auto waiter = std::make_shared<LockWaiter>();
    if (!startWaiter(waiter, waitFd)) {
        close(waitFd);
        return PosixLockResult::Failed;
    }
    std::unique_lock<std::mutex> guard(waiter->mutex);
    if (!waiter->finished.wait_for(guard, wait, [&] { return waiter->done; })) {
        waiter->abandoned = true;
        return PosixLockResult::Busy;
    }
    return waiter->locked ? PosixLockResult::Locked : PosixLockResult::Failed;
}
