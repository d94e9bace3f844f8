// SPDX-License-Identifier: MIT
// Implements a saver run. WM_CREATE reaches the saver before the window is mapped, so that the
// snapshot taken there never shows the saver itself; every end of the run, whether input, a
// signal, the window's destruction or the frame limit, goes through WM_DESTROY before the
// process exits. As a window being destroyed is hidden before its WM_DESTROY, a window of the
// run's own is unmapped and lets go of the input first: the user has the desktop back at once,
// while WM_DESTROY writes the settings back and waits for the frame being drawn.
#include "platform/scrnsave/saver_run.h"

#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/event_loop.h"
#include "platform/scrnsave/run_hooks.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/wgl/glx_window.h"
#include "platform/x11/x11_error_trap.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;

// XScreenSaver never sends SIGKILL and waits for a hack to be gone: a hosted run also ends when
// the process that started it dies.
void scrnsaveFollowParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != parent)
        raise(SIGHUP);
}

// Under a Wayland session without XWayland there is no DISPLAY to name.
void scrnsaveTellNoDisplay(const char* name) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((name == nullptr || *name == '\0') && wayland != nullptr && *wayland != '\0') {
        std::fputs("quorvane: DISPLAY is not set: the saver needs an X server; under Wayland, "
                   "run it in XWayland\n",
                   stderr);
        return;
    }
    std::fprintf(stderr,
                 "quorvane: cannot open the X display %s; is DISPLAY set and the X server "
                 "running?\n",
                 posixQuoted(name != nullptr ? name : "").c_str());
}

} // namespace

int scrnsaveRunSaver(const ScrnsaveCommand& command) {
    const pid_t parent = getppid();
    // From here on a signal is kept until the event loop reads it, however early it comes.
    if (!scrnsaveOpenWakePipe()) {
        std::fputs("quorvane: cannot create the pipe that ends a run\n", stderr);
        return kExitFailure;
    }
    const char* name = std::getenv("DISPLAY");
    Display* display = x11OpenDisplay(name);
    if (display == nullptr) {
        scrnsaveCloseWakePipe();
        scrnsaveTellNoDisplay(name);
        return kExitFailure;
    }
    X11SaverWindow saver;
    std::string error;
    if (!x11OpenSaverWindow(display, command, &saver, &error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        XCloseDisplay(display);
        scrnsaveCloseWakePipe();
        return kExitFailure;
    }
    if (saver.hosted)
        scrnsaveFollowParent(parent);
    hostRunWindowOpened(saver.window, saver.xscreensaverHost);
    auto* window = new GlxTargetWindow(DisplayString(display), saver.window, saver.hosted);
    XSync(display, False);
    ScreenSaverProc(window, WM_CREATE, 0, 0);
    x11ShowSaverWindow(display, saver);
    x11RunEventLoop(display, saver, [window](int width, int height) {
        glxTargetWindowResized(window, width, height);
    });
    hostRunEnding();
    x11HideSaverWindow(display, saver);
    ScreenSaverProc(window, WM_DESTROY, 0, 0);
    delete window;
    hostRunWindowClosed();
    x11CloseSaverWindow(display, saver);
    XCloseDisplay(display);
    scrnsaveCloseWakePipe();
    return 0;
}
