// SPDX-License-Identifier: MIT
// -f, --daemonize: the process the user started waits until the run shows, then exits 0 and
// leaves the run going in a session of its own, as swaylock -f does, so that a caller that waits
// for its commands (swayidle -w) goes on to the next one. A run that ends before it shows ends
// the waiting process with its own status, its line already said on the shared stderr.
#pragma once

#include <optional>

// First thing in a run, while the process has no other thread: forks. In the waiting process,
// returns the status to exit with; in the run's, nothing. When no process can be made, says so
// and returns 1. A run of a group (run_group.h) does not fork: the group's process did.
std::optional<int> scrnsaveDaemonize();

// From any thread once the run shows (its first frame is up): the waiting process exits 0; a
// run of a group tells the group's process (run_group.h), which tells the waiting process once
// every run shows. Only the first call does anything.
void scrnsaveTellShowing();
