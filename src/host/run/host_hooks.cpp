// SPDX-License-Identifier: MIT
// The host's side of the stand-ins' hooks: the run's window, handed to the desktop source
// (platform/scrnsave/run_hooks.h, host/desktop/desktop_source.h), and at each swap the frame
// rate, the frame record of --frames and --screenshot, the pacing, the return of freed memory
// and the word to a process waiting for the run to show (-f) (platform/wgl/swap_hooks.h); a
// drawing thread that could not be started
// (platform/threads/thread_hooks.h).
#include "host/desktop/desktop_source.h"
#include "host/pacing/frame_pacing.h"
#include "host/run/freed_memory.h"
#include "host/run/run_frames.h"
#include "platform/scrnsave/daemonize.h"
#include "platform/scrnsave/run_hooks.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/threads/thread_hooks.h"
#include "platform/wgl/swap_hooks.h"

#include <cstdio>

void hostRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver) {
    desktopRunWindowOpened(window, handedOverByXScreenSaver);
}

void hostRunEnding() {
    framePacingStop();
}

void hostRunWindowClosed() {
    desktopRunWindowClosed();
}

std::vector<std::string> hostShareWithRunGroup(const RunWindowHandle& group) {
    return desktopShareWithRunGroup(group);
}

void hostRunGroupEnded() {
    desktopRunGroupEnded();
}

void hostBeforeSwap(int width, int height) {
    framePacingBeforeSwap();
    runFramesRecord(width, height);
    framePacingHoldSwap();
}

// The first frame up is the run showing, for -f.
void hostAfterSwap() {
    scrnsaveTellShowing();
    framePacingAfterSwap();
    freedMemoryAfterSwap();
}

// A window without a context shows black: it is up all the same.
void hostFrameNotShown() {
    scrnsaveTellShowing();
    runFramesCountUnshown();
}

// A run without its drawing thread shows its black window until input, as any run without a
// context; with a frame limit no frame will ever come, so the run ends at once.
void hostThreadNotStarted(const char* reason) {
    std::fprintf(stderr,
                 "quorvane: the drawing thread could not be started (%s); the run shows a black "
                 "window\n",
                 reason);
    scrnsaveTellShowing();
    if (runOptions().frameLimit != 0)
        scrnsaveEndRun();
}
