// SPDX-License-Identifier: MIT
// Implements the choice of a run's window system, as QT_QPA_PLATFORM and SDL_VIDEODRIVER choose
// theirs: a name in QUORVANE_PLATFORM forces one, else the session's own is taken: Wayland when
// its compositor can hold the run (a window of its own on any compositor with xdg-shell, the
// others with layer-shell), else X11 (which, under a Wayland session, is XWayland).
// Headless is never taken on its own: a run with no display says so, rather than draw unseen.
#include "platform/scrnsave/window_system.h"

#include "platform/headless/headless_window_system.h"
#include "platform/posix/quoted_text.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/x11/x11_window_system.h"

#include <cstdlib>
#include <cstring>

std::unique_ptr<SaverWindowSystem> scrnsaveOpenWindowSystem(const ScrnsaveCommand& command,
                                                            std::string* error) {
    const char* forced = std::getenv("QUORVANE_PLATFORM");
    if (forced != nullptr && *forced != '\0') {
        if (std::strcmp(forced, "x11") == 0)
            return x11OpenWindowSystem(error);
        if (std::strcmp(forced, "wayland") == 0)
            return waylandOpenWindowSystem(command, error);
        if (std::strcmp(forced, "headless") == 0)
            return headlessOpenWindowSystem();
        *error = "QUORVANE_PLATFORM=" + posixQuoted(forced) +
                 " names no window system (x11, wayland, headless)";
        return nullptr;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') {
        std::string waylandError;
        bool answered = false;
        bool settled = false;
        std::unique_ptr<SaverWindowSystem> found =
            waylandOpenWindowSystem(command, &waylandError, &answered, &settled);
        if (found != nullptr)
            return found;
        // A compositor that cannot hold a window or a full screen of the run's own, without
        // XWayland to run it instead: what it lacks, and what works there.
        const bool ownWindow =
            command.run.hostWindowId == 0 && !command.run.root &&
            (command.mode == ScrnsaveMode::windowed || command.mode == ScrnsaveMode::fullScreen);
        const char* x11 = std::getenv("DISPLAY");
        if (settled || (answered && ownWindow && (x11 == nullptr || *x11 == '\0'))) {
            *error = waylandError;
            return nullptr;
        }
    }
    return x11OpenWindowSystem(error);
}
