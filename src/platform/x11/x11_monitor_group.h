// SPDX-License-Identifier: MIT
// A run per monitor on X11, as on Wayland a run per output: the process the user started spreads
// the run over every monitor of every screen of the display (platform/scrnsave/run_group.h), and
// each run covers the monitor its environment names, on the screen its DISPLAY names. Only the
// first monitor's run (the first of screen 0) takes the input and writes the screenshot.
#pragma once

#include "platform/scrnsave/run_group.h"
#include "platform/x11/x11_monitors.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

// The monitor a run covers, from its environment: QUORVANE_X11_MONITOR gives its place in its
// screen's list of monitors (unset: the run covers the whole screen), and the group it belongs
// to, if any.
struct X11MonitorAssignment {
    bool assigned = false;
    std::string monitor; // the variable's value, as given
    pid_t group = 0;
};

X11MonitorAssignment x11MonitorAssignment();

// A member for every monitor of every screen of display, screen 0 first, each with DISPLAY
// naming its screen; none when the display has only one monitor.
std::vector<RunGroupMember> x11MonitorsToSpreadOver(Display* display);

// The monitor that assignment names on the default screen of display, and whether it is the
// first monitor of screen 0; false with error set when the screen has no such monitor.
bool x11AssignedMonitor(Display* display, const X11MonitorAssignment& assignment,
                        X11Monitor* monitor, bool* first, std::string* error);

// The name of display without its screen number (":0" for ":0.1"), which names the display
// whatever screen a run covers.
std::string x11DisplayWithoutScreen(const std::string& name);
