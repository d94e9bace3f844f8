// SPDX-License-Identifier: MIT
// Implements the choice of a run's window system, as QT_QPA_PLATFORM and SDL_VIDEODRIVER choose
// theirs: a name in QUORVANE_PLATFORM forces one, else the session's own is taken.
#include "platform/scrnsave/window_system.h"

#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/x11_window_system.h"

#include <cstdlib>
#include <cstring>

std::unique_ptr<SaverWindowSystem> scrnsaveOpenWindowSystem(std::string* error) {
    const char* forced = std::getenv("QUORVANE_PLATFORM");
    if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "x11") != 0) {
        *error = "QUORVANE_PLATFORM=" + posixQuoted(forced) + " names no window system (x11)";
        return nullptr;
    }
    return x11OpenWindowSystem(error);
}
