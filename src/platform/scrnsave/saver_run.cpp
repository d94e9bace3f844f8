// SPDX-License-Identifier: MIT
// Implements a saver run over whichever window system the run found. WM_CREATE reaches the saver
// before the window is mapped, so that the snapshot taken there never shows the saver itself;
// every end of the run, whether input, a signal, the window's destruction or the frame limit,
// goes through WM_DESTROY before the process exits. As a window being destroyed is hidden before
// its WM_DESTROY, a window of the run's own is unmapped and lets go of the input first: the user
// has the desktop back at once, while WM_DESTROY writes the settings back and waits for the frame
// being drawn. A drawing thread that WM_DESTROY had to let go is left with all it uses: the
// process then ends without tearing anything down (threadsLeftRunning).
#include "platform/scrnsave/saver_run.h"

#include "platform/scrnsave/run_group.h"
#include "platform/scrnsave/run_hooks.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/scrnsave/window_system.h"
#include "platform/threads/threads.h"
#include "platform/wgl/frame_gate.h"
#include "platform/wgl/gl_context_kind.h"
#include "platform/wgl/wgl_failure.h"

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;

// XScreenSaver never sends SIGKILL and waits for a hack to be gone: a hosted run also ends when
// the process that started it dies.
void scrnsaveFollowParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != parent)
        kill(getpid(), SIGHUP);
}

int scrnsaveFail(const std::string& message) {
    std::fprintf(stderr, "quorvane: %s\n", message.c_str());
    return kExitFailure;
}

} // namespace

int scrnsaveRunSaver(const ScrnsaveCommand& command) {
    const pid_t parent = getppid();
    // A write to a window system that has gone fails, to be found as its loss, instead of
    // killing the process.
    signal(SIGPIPE, SIG_IGN);
    std::string error;
    GlContextKind contextKind = GlContextKind::glx;
    if (!glContextKindFromEnvironment(&contextKind, &error))
        return scrnsaveFail(error);
    glSetContextKind(contextKind);
    glSetFramesUnpaced(runOptions().pacing.unpaced);
    wglResetFailure();
    // From here on a signal is kept until the event loop reads it, however early it comes.
    if (!scrnsaveOpenWakePipe())
        return scrnsaveFail("cannot create the pipe that ends a run");
    std::unique_ptr<SaverWindowSystem> windowSystem = scrnsaveOpenWindowSystem(command, &error);
    if (windowSystem == nullptr || !windowSystem->openWindow(command, &error)) {
        windowSystem.reset();
        scrnsaveCloseWakePipe();
        return scrnsaveFail(error);
    }
    if (const std::optional<int> status = windowSystem->endedWithoutDrawing()) {
        const std::string lost = windowSystem->lostConnection();
        windowSystem.reset();
        scrnsaveCloseWakePipe();
        return lost.empty() ? *status : scrnsaveFail(lost);
    }
    if (windowSystem->windowHandedOver())
        scrnsaveFollowParent(parent);
    hostRunWindowOpened(windowSystem->runWindow(), windowSystem->handedOverByXScreenSaver());
    std::unique_ptr<GlTargetWindow> window = windowSystem->makeTargetWindow();
    ScreenSaverProc(window.get(), WM_CREATE, 0, 0);
    windowSystem->showWindow();
    windowSystem->runEvents(window.get());
    glTargetWindowStopFrames(window.get());
    hostRunEnding();
    windowSystem->hideWindow();
    scrnsaveTellGroupOfHiding();
    ScreenSaverProc(window.get(), WM_DESTROY, 0, 0);
    if (threadsLeftRunning()) {
        // The drawing thread is held inside the GL driver: what it may still touch (its window,
        // the connection, the wake pipe) stays, and the process ends without it.
        [[maybe_unused]] GlTargetWindow* left = window.release();
        const std::string lost = windowSystem->lostConnection();
        [[maybe_unused]] SaverWindowSystem* kept = windowSystem.release();
        return lost.empty() ? 0 : scrnsaveFail(lost);
    }
    window.reset();
    hostRunWindowClosed();
    windowSystem->closeWindow();
    const std::string lost = windowSystem->lostConnection();
    windowSystem.reset();
    scrnsaveCloseWakePipe();
    return lost.empty() ? 0 : scrnsaveFail(lost);
}
