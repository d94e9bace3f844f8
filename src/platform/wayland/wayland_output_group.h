// SPDX-License-Identifier: MIT
// One run per output when the compositor has several, as the saver's state is the process's own:
// the process the user started runs the program again once for each output, all together, and
// waits for them. Input on any output ends them all; a run whose output goes away ends alone;
// the first output's run is the one that writes the screenshot. The group shows (for -f) once
// each of its runs shows or has ended.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The output a run covers, from its environment: QUORVANE_WAYLAND_OUTPUT names it (empty: the
// first), and QUORVANE_OUTPUT_GROUP holds the process id of the group's process, which counts
// only while that process is this one's parent.
struct WaylandOutputAssignment {
    std::string output;
    pid_t group = 0;
};

WaylandOutputAssignment waylandOutputAssignment();

// Runs this program with its own command line once for each of outputs (their names, in the
// compositor's order), each assigned its output, and waits until all have ended. When one
// reports input, or this process gets SIGTERM, SIGINT or SIGHUP, ends the others with SIGTERM.
// Uses the wake pipe, which must be open. Returns 0, or the status of the first run, in the
// order of outputs, that failed.
int waylandRunOutputGroup(const std::vector<std::string>& outputs);

// From a run of a group, on any thread, once it shows: the group's process counts it, and tells
// a process waiting for the group to show (-f) once every run shows or has ended.
void waylandTellGroupOfShowing();

// From a run of a group that input has ended: has the group's process end the other runs.
void waylandTellGroupOfInput(const WaylandOutputAssignment& assignment);
