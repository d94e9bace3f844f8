// SPDX-License-Identifier: MIT
// The event loop of a run: waits for what ends it, and passes on the window's new sizes.
#pragma once

#include "platform/x11/x11_saver_window.h"

#include <functional>

// Full screen, a key, a button or pointer motion of more than a few pixels ends the run (while
// another client holds the input, the loop keeps trying to take it, so that input can); in a
// window of its own (--window) Esc, q or the window manager's close does; in a hosted window
// only the window's destruction does. A signal or the frame limit (bytes on the wake pipe) ends
// any. A window of the saver's own or a hosted one that changes size calls resized with the new
// size.
void x11RunEventLoop(Display* display, X11SaverWindow& saver,
                     const std::function<void(int width, int height)>& resized);
