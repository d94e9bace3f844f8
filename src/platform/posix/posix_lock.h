// SPDX-License-Identifier: MIT
// An exclusive flock(2) taken with a bounded wait.
#pragma once

#include <chrono>

enum class PosixLockResult {
    Locked, // the lock is held through fd
    Busy,   // another open file held it for the whole wait
    Failed, // flock refused for another reason
};

// Takes the exclusive flock on fd, waiting at most wait while another open file holds it.
// fd stays the caller's whatever the result, and holds the lock only when Locked; closing it
// releases the lock.
PosixLockResult posixLockExclusive(int fd, std::chrono::milliseconds wait);
