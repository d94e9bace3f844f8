// SPDX-License-Identifier: MIT
// One run per part of the desktop (a Wayland output, an X monitor), as the saver's state is the
// process's own: the process the user started runs the program again once for each part, all
// together, and waits for them. Input on any part ends them all; a run whose part goes away ends
// alone. The group shows (for -f) once each of its runs shows or has ended. Each back end names the parts and tells each run its own through its environment; the
// group itself knows no window system.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// One run of a group: the variables ("NAME=value") that assign it its part, set in its
// environment in place of any of the same names.
struct RunGroupMember {
    std::vector<std::string> assignment;
    std::string part; // what its line names: "output HEADLESS-2", "monitor 1 of screen 0"
};

// How long a run of a group waits for the settings store's lock: the runs end together and each
// writes the settings back, one after another, so long enough for the others' writes of even a
// large store. Their windows are gone by then, so the wait keeps no one from the desktop.
constexpr std::chrono::milliseconds scrnsaveGroupStoreLockWait{3000};

// The process id of the group this run belongs to, from QUORVANE_OUTPUT_GROUP, which counts only
// while that process is this one's parent; 0 for a run of no group.
pid_t scrnsaveRunGroupParent();

// Runs this program with its own command line once for each member, each with its assignment,
// and waits until all have ended. When one reports input, or this process gets SIGTERM, SIGINT or
// SIGHUP, ends the others with SIGTERM; a run that has not ended 500 ms later (stopped, or stuck)
// gets SIGCONT and SIGTERM again, and SIGKILL at a second, so that the group ends within a second
// whatever its runs do (a run whose window is gone by then is left to write the settings back on
// its own, and counts as ended well). Uses the wake pipe, which must be open. Returns 0, or the status of the
// first run, in the order of members, that failed: 128 + the signal for a run that a signal
// ended (137 for one killed as it did not end), which one line on stderr names by its part.
int scrnsaveRunGroup(const std::vector<RunGroupMember>& members);

// From a run of a group, on any thread, once it shows: the group's process counts it, and tells
// a process waiting for the group to show (-f) once every run shows or has ended.
void scrnsaveTellGroupOfShowing();

// From a run of a group whose window is gone: the group's process leaves it its write of the
// settings.
void scrnsaveTellGroupOfHiding();

// From a run of a group that input has ended: has the group's process end the other runs.
void scrnsaveTellGroupOfInput(pid_t group);
