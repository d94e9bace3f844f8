// SPDX-License-Identifier: MIT
// The event loop of a run: waits for what ends it, and passes on the window's new sizes.
#pragma once

#include "platform/x11/x11_saver_window.h"

#include <functional>

// Full screen, a key, a button or pointer motion of more than a few pixels ends the run (while
// another client holds the input, a run that takes it keeps trying, so that input can); in a
// window of its own (--window) Esc, q or the window manager's close does; in a hosted window
// only the window's destruction does. A signal or the frame limit (bytes on the wake pipe) ends
// any. A window of the saver's own or a hosted one that changes size calls resized with the new
// size. True when input (an event of the window) ended the run.
bool x11RunEventLoop(Display* display, X11SaverWindow& saver,
                     const std::function<void(int width, int height)>& resized);
