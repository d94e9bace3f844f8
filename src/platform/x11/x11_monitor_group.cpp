// SPDX-License-Identifier: MIT
// Implements the monitors' group: each member's DISPLAY is the user's with the member's screen
// number, so that every connection the run makes (its window's, the drawing thread's, the
// desktop grab's) opens on its screen; QUORVANE_X11_MONITOR gives the monitor's place in the
// list that x11ScreenMonitors makes there.
#include "platform/x11/x11_monitor_group.h"

#include "platform/posix/quoted_text.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr const char* kMonitorVariable = "QUORVANE_X11_MONITOR";

// A place in a list, in decimal from 0; false for anything else.
bool readPlace(const std::string& text, std::size_t* place) {
    if (text.empty() || text.size() > 4)
        return false;
    std::size_t value = 0;
    for (const char digit : text) {
        if (!std::isdigit(static_cast<unsigned char>(digit)))
            return false;
        value = value * 10 + static_cast<std::size_t>(digit - '0');
    }
    *place = value;
    return true;
}

} // namespace

std::string x11DisplayWithoutScreen(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return name;
    const std::size_t dot = name.find('.', colon);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

X11MonitorAssignment x11MonitorAssignment() {
    X11MonitorAssignment assignment;
    if (const char* monitor = std::getenv(kMonitorVariable)) {
        assignment.assigned = true;
        assignment.monitor = monitor;
    }
    assignment.group = scrnsaveRunGroupParent();
    return assignment;
}

std::vector<RunGroupMember> x11MonitorsToSpreadOver(Display* display) {
    const std::string base = x11DisplayWithoutScreen(DisplayString(display));
    std::vector<RunGroupMember> members;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const std::size_t count = x11ScreenMonitors(display, screen).size();
        for (std::size_t place = 0; place < count; ++place) {
            members.push_back(
                RunGroupMember{{"DISPLAY=" + base + "." + std::to_string(screen),
                                std::string(kMonitorVariable) + "=" + std::to_string(place)},
                               "monitor " + std::to_string(place) + " of screen " +
                                   std::to_string(screen)});
        }
    }
    return members.size() > 1 ? members : std::vector<RunGroupMember>();
}

bool x11AssignedMonitor(Display* display, const X11MonitorAssignment& assignment,
                        X11Monitor* monitor, bool* first, std::string* error) {
    const int screen = DefaultScreen(display);
    const std::vector<X11Monitor> monitors = x11ScreenMonitors(display, screen);
    std::size_t place = 0;
    if (!readPlace(assignment.monitor, &place) || place >= monitors.size()) {
        *error = std::string(kMonitorVariable) + "=" + posixQuoted(assignment.monitor) +
                 " names no monitor of the X screen " + DisplayString(display) + " (it has " +
                 std::to_string(monitors.size()) + ", counted from 0)";
        return false;
    }
    *monitor = monitors[place];
    *first = screen == 0 && place == 0;
    return true;
}
