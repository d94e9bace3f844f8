// SPDX-License-Identifier: MIT
// The host's side of the stand-ins' hooks: the run's window for the desktop picture
// (platform/scrnsave/run_hooks.h, platform/gdi/desktop_source.h), and at each swap the frame
// rate, the frame record of --frames and --screenshot, the pacing, the return of freed memory and
// the word to a process waiting for the run to show (-f) (platform/wgl/swap_hooks.h); a drawing thread that could not be started
// (platform/threads/thread_hooks.h).
#include "host/desktop/desktop_picture.h"
#include "host/desktop/wayland_desktop_picture.h"
#include "host/pacing/frame_pacing.h"
#include "host/run/freed_memory.h"
#include "host/run/run_frames.h"
#include "platform/gdi/desktop_source.h"
#include "platform/scrnsave/daemonize.h"
#include "platform/scrnsave/run_hooks.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/threads/thread_hooks.h"
#include "platform/wgl/swap_hooks.h"

#include <cstdio>

namespace {

// Set on the main thread before the drawing thread starts, cleared after it has ended.
DesktopRunWindow runWindow;
RunWindowHandle runHandle;

} // namespace

void hostRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver) {
    runWindow = DesktopRunWindow{window.native, handedOverByXScreenSaver};
    runHandle = window;
}

void hostRunEnding() {
    framePacingStop();
}

void hostRunWindowClosed() {
    runWindow = DesktopRunWindow{};
    runHandle = RunWindowHandle{};
}

// On Wayland, called in WM_CREATE on the thread that reads the run's connection.
bool hostStretchDesktop(std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    if (runHandle.system == RunWindowSystem::wayland) {
        waylandStretchDesktop(reinterpret_cast<wl_display*>(runHandle.native), runHandle.output,
                              runHandle.width,
                              runHandle.height, width, height, pixels);
        return true;
    }
    return desktopStretchPicture(runWindow, width, height, pixels);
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
