// SPDX-License-Identifier: MIT
// The children of a process as the kernel lists them in /proc: all of them, and which of the
// test's own have ended without being reaped (zombies), for tests of programs that start others.
#pragma once

#include <chrono>
#include <sys/types.h>
#include <vector>

// The children of parent that are still there: not ended, or ended and not yet waited for.
std::vector<pid_t> childrenOf(pid_t parent);

// This process's children that have ended and not been waited for.
std::vector<pid_t> zombieChildren();

// Waits up to limit until this process has no zombie child; true when it has none.
bool waitForNoZombieChild(std::chrono::milliseconds limit = std::chrono::seconds(10));
