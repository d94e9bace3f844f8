// SPDX-License-Identifier: MIT
// Implements the list of monitors with XRRGetMonitors where the server speaks RandR 1.5, else
// XineramaQueryScreens. Xinerama describes one screen made of several heads, so it is asked only
// when the display has a single screen; a monitor that RandR or Xinerama places wholly or partly
// off the screen keeps only its part on it.
#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

constexpr int kRandrMonitorsMajor = 1;
constexpr int kRandrMonitorsMinor = 5;

// The monitor's part of a screen of width x height; no area when it lies outside.
X11Monitor clipped(X11Monitor monitor, int width, int height) {
    const int left = std::max(monitor.x, 0);
    const int top = std::max(monitor.y, 0);
    const int right = std::min(monitor.x + monitor.width, width);
    const int bottom = std::min(monitor.y + monitor.height, height);
    return X11Monitor{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool randrHasMonitors(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) &&
           XRRQueryVersion(display, &major, &minor) &&
           (major > kRandrMonitorsMajor ||
            (major == kRandrMonitorsMajor && minor >= kRandrMonitorsMinor));
}

std::vector<X11Monitor> randrMonitors(Display* display, int screen) {
    std::vector<X11Monitor> monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    for (int at = 0; info != nullptr && at < count; ++at)
        monitors.push_back(X11Monitor{info[at].x, info[at].y, info[at].width, info[at].height});
    if (info != nullptr)
        XRRFreeMonitors(info);
    return monitors;
}

std::vector<X11Monitor> xineramaHeads(Display* display) {
    std::vector<X11Monitor> heads;
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
        return heads;
    int count = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(display, &count);
    for (int at = 0; info != nullptr && at < count; ++at)
        heads.push_back(
            X11Monitor{info[at].x_org, info[at].y_org, info[at].width, info[at].height});
    if (info != nullptr)
        XFree(info);
    return heads;
}

} // namespace

std::vector<X11Monitor> x11ScreenMonitors(Display* display, int screen) {
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    std::vector<X11Monitor> found;
    if (randrHasMonitors(display))
        found = randrMonitors(display, screen);
    if (found.empty() && ScreenCount(display) == 1)
        found = xineramaHeads(display);
    std::vector<X11Monitor> monitors;
    for (const X11Monitor& monitor : found) {
        const X11Monitor part = clipped(monitor, width, height);
        if (part.width > 0 && part.height > 0)
            monitors.push_back(part);
    }
    if (monitors.empty())
        monitors.push_back(X11Monitor{0, 0, width, height});
    return monitors;
}
