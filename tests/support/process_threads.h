// SPDX-License-Identifier: MIT
// The threads of a running process as the kernel lists them in /proc/PID/task: each one's name,
// nice value and start, and which of them is the worker a program started first, so that a test
// can find a program's RenderThread among the threads that Mesa starts for it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

struct TaskStat {
    pid_t tid = 0;
    std::string name;
    bool exiting = false; // the thread is shutting down and has left the program's code
    long nice = 0;
    unsigned long long startTime = 0; // clock ticks since boot
};

// The thread tid of process pid; nullopt when it is gone.
std::optional<TaskStat> readTaskStat(pid_t pid, pid_t tid);

// Every thread of process pid, the main one (tid == pid) included.
std::vector<TaskStat> readTasks(pid_t pid);

// The first-started thread of pid, other than the main one and those in before, that still runs
// and bears the main thread's name. The threads that a worker starts in turn come after it, and
// Mesa's named ones ("llvmpipe-3") never bear the program's name.
std::optional<TaskStat> firstStartedWorker(pid_t pid, const std::set<pid_t>& before = {});

// The ids of pid's threads.
std::set<pid_t> threadIds(pid_t pid);
