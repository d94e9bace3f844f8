// Implements a saver run. WM_CREATE reaches the saver before the window is mapped, so that the
// snapshot taken there never shows the saver itself; every end of the run, whether input, a
// signal, the window's destruction or the frame limit, goes through WM_DESTROY before the
// process exits.
#include "platform/scrnsave/saver_run.h"

#include "host/pacing/frame_pacing.h"
#include "platform/scrnsave/event_loop.h"
#include "host/png/png_file.h"
#include "platform/scrnsave/saver_target.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/wgl/glx_swap_record.h"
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

bool scrnsaveWriteScreenshot(const std::string& path) {
    if (path.empty())
        return true;
    if (glxSwapRecord.framesShown == 0) {
        std::fprintf(stderr, "quorvane: no frame was drawn, so %s was not written\n", path.c_str());
        return false;
    }
    if (!scrnsaveWritePng(path, glxSwapRecord.frameWidth, glxSwapRecord.frameHeight,
                          glxSwapRecord.lastFrame)) {
        std::fprintf(stderr, "quorvane: cannot write the screenshot %s\n", path.c_str());
        return false;
    }
    return true;
}

void scrnsavePrepareSwaps(const ScrnsaveCommand& command) {
    glxResetSwapRecord();
    glxSwapRecord.frameLimit = command.frameLimit;
    glxSwapRecord.keepLastFrame = !command.screenshotPath.empty();
    glxSwapRecord.limitReachedFd = scrnsaveWakePipe.writeFd;
    framePacingStart(command.pacing);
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
        std::fprintf(stderr,
                     "quorvane: cannot open the X display \"%s\"; is DISPLAY set and the X "
                     "server running?\n",
                     name != nullptr ? name : "");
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
    scrnsavePrepareSwaps(command);
    scrnsaveTarget = ScrnsaveTarget{DisplayString(display), saver.window, saver.hosted, saver.width,
                                    saver.height};
    scrnsaveTarget.xscreensaverHost = saver.xscreensaverHost;
    scrnsaveTarget.seeded = command.seeded;
    scrnsaveTarget.seed = command.seed;
    auto* window = new GlxTargetWindow(DisplayString(display), saver.window, saver.hosted);
    XSync(display, False);
    ScreenSaverProc(window, WM_CREATE, 0, 0);
    x11ShowSaverWindow(display, saver);
    x11RunEventLoop(display, saver);
    framePacingStop();
    ScreenSaverProc(window, WM_DESTROY, 0, 0);
    delete window;
    scrnsaveTarget = ScrnsaveTarget{};
    x11CloseSaverWindow(display, saver);
    XCloseDisplay(display);
    glxSwapRecord.limitReachedFd = -1;
    scrnsaveCloseWakePipe();
    return scrnsaveWriteScreenshot(command.screenshotPath) ? 0 : kExitFailure;
}
