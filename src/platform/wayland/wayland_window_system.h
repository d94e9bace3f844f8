// SPDX-License-Identifier: MIT
// The Wayland back end of a saver run: full screen on compositors with wlroots' layer-shell, a
// window of its own on any compositor with xdg-shell.
// Offers: full screen as an overlay layer surface on one output, holding the keyboard, the cursor
// hidden, and every other output covered by a run of its own (platform/scrnsave/run_group.h); a
// window of its own (--window) as an xdg_toplevel; one saver at a time on a display; EGL
// contexts. Does not offer: a window handed over (/p, --window-id, --root are X11 only), GLX,
// the driver preload.
#pragma once

#include "platform/scrnsave/window_system.h"

// Connects to $WAYLAND_DISPLAY and checks that the compositor offers what command needs: xdg-shell
// for a window of its own (--window), layer-shell for the other runs. nullptr with error set when
// it cannot; answered, when given, set when the compositor answered but lacks it; settled, when
// given, set when no other window system should be tried: the compositor is there but does not
// answer, or may not be reached. A run told to end while it waits for the compositor's first
// answer gets a window system that ends without drawing.
std::unique_ptr<SaverWindowSystem> waylandOpenWindowSystem(const ScrnsaveCommand& command,
                                                           std::string* error,
                                                           bool* answered = nullptr,
                                                           bool* settled = nullptr);
