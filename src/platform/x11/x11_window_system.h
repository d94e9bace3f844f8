// SPDX-License-Identifier: MIT
// The X11 back end of a saver run.
// Offers: full screen over the whole X screen with the input held, a window of its own
// (--window), a window handed over (/p, --window-id, --root, XSCREENSAVER_WINDOW), the driver
// preloaded on a helper thread, GLX or EGL contexts. Does not offer: one window per monitor (one
// window covers the screen, all monitors).
#pragma once

#include "platform/scrnsave/window_system.h"

// Opens $DISPLAY; nullptr with error set when it cannot be opened.
std::unique_ptr<SaverWindowSystem> x11OpenWindowSystem(std::string* error);
