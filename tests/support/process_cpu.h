// SPDX-License-Identifier: MIT
// The CPU time a running process and all its threads have used, as /proc/PID/stat counts it.
#pragma once

#include <optional>
#include <sys/types.h>

// User and system time of pid in seconds; nullopt when the process is gone.
std::optional<double> processCpuSeconds(pid_t pid);
