// SPDX-License-Identifier: MIT
// How fast a run of the built saver starts and ends, in a private 1920x1080 Xvfb: from the
// process's start to the exit of a one-frame run, and from SIGTERM, a key press (XTest) or the
// host window's destruction to the process's exit. Prints the median and the worst of each.
#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Measures four kinds of run in each of fifteen rounds, starting a new saver process for every
// sample. Only a run that exits with code 0 within the limit adds a sample; a failed one is
// dropped and the rounds go on, so the printed run counts can differ. The test's own X connection
// watches for the saver's window, sends the key and owns the preview's host window.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kRounds = 15;
// Pause between the saver's first sign of drawing and the event that ends it, so that the exit is
// timed from a settled run.
constexpr milliseconds kSettle{200};
// Bounds each single wait, not a whole round.
constexpr milliseconds kLimit{20000};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> samples) {
    if (samples.empty()) {
        std::printf("%-44s no sample\n", what);
        return;
    }
    // Sorting puts the median at index size / 2 and the worst last. Fifteen samples give index 7,
    // the exact middle; fourteen also give 7, the upper of the two middle values.
    std::sort(samples.begin(), samples.end());
    std::printf("%-44s median %7.1f ms   worst %7.1f ms   (%zu runs)\n", what,
                samples[samples.size() / 2], samples.back(), samples.size());
}

std::map<std::string, std::optional<std::string>> environmentFor(const XvfbServer& xvfb) {
    return {{"DISPLAY", xvfb.display()}, {"XDG_CONFIG_HOME", "/tmp/quorvane-bench-config"}};
}

// Starts a full-screen run, waits until it draws, ends it with endRun and times the exit.
double timeFullScreenEnd(const XvfbServer& xvfb, Display* display,
                         const std::function<void(SaverProcess&)>& endRun) {
    SaverProcess saver({"/s"}, environmentFor(xvfb));
    // A failure returns -1, which no elapsed time can equal, so callers keep results from 0 up.
    if (waitForFullScreenSaver(display, kLimit) == 0)
        return -1;
    std::this_thread::sleep_for(kSettle);
    // The clock starts before endRun, so delivering the event is part of the measured time.
    const Clock::time_point start = Clock::now();
    endRun(saver);
    // The exit code must be 0 even after SIGTERM, so a process killed by the signal's default
    // action gives no sample.
    if (!saver.waitForExit(kLimit) || saver.exitCode() != 0)
        return -1;
    return millisecondsSince(start);
}

} // namespace

int main() {
    XvfbServer xvfb(kScreenWidth, kScreenHeight);
    if (!xvfb.started()) {
        std::fputs("cannot start Xvfb\n", stderr);
        return 1;
    }
    Display* display = XOpenDisplay(xvfb.display().c_str());
    if (display == nullptr)
        return 1;
    std::vector<double> oneFrame, sigterm, keyPress, windowGone;
    for (int round = 0; round < kRounds; ++round) {
        // Taken before the process is created, so launching it counts too.
        const Clock::time_point start = Clock::now();
        SaverProcess saver({"/s", "--frames", "1"}, environmentFor(xvfb));
        if (saver.waitForExit(kLimit) && saver.exitCode() == 0)
            oneFrame.push_back(millisecondsSince(start));

        const double afterSignal = timeFullScreenEnd(
            xvfb, display, [](SaverProcess& running) { running.signal(SIGTERM); });
        if (afterSignal >= 0)
            sigterm.push_back(afterSignal);

        const double afterKey = timeFullScreenEnd(xvfb, display, [display](SaverProcess&) {
            const KeyCode space = XKeysymToKeycode(display, XK_space);
            XTestFakeKeyEvent(display, space, True, 0);
            XTestFakeKeyEvent(display, space, False, 0);
            // Xlib buffers requests; without this the key events could sit in the client while the
            // wait for the exit runs.
            XSync(display, False);
        });
        if (afterKey >= 0)
            keyPress.push_back(afterKey);

        const Window host = createHostWindow(display, 640, 400);
        // The preview gets the host window's id as a decimal argument and is timed only once a
        // drawable has appeared in that window.
        SaverProcess preview({"/p", std::to_string(host)}, environmentFor(xvfb));
        if (waitForDrawable(display, host, kLimit) != 0) {
            std::this_thread::sleep_for(kSettle);
            const Clock::time_point destroyed = Clock::now();
            XDestroyWindow(display, host);
            // Pushes the destruction to the server before waiting, since the saver can react only
            // once the server has carried it out.
            XSync(display, False);
            if (preview.waitForExit(kLimit) && preview.exitCode() == 0)
                windowGone.push_back(millisecondsSince(destroyed));
        }
    }
    XCloseDisplay(display);
    std::printf("quorvane in Xvfb %dx%d, %u cores\n", kScreenWidth, kScreenHeight,
                std::thread::hardware_concurrency());
    report("process start to exit of a 1-frame run", oneFrame);
    report("SIGTERM to exit (full screen)", sigterm);
    report("XTest key press to exit (full screen)", keyPress);
    report("preview window destroyed to exit (640x400)", windowGone);
    return 0;
}
