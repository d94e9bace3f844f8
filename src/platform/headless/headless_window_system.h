// SPDX-License-Identifier: MIT
// The headless back end of a saver run, chosen only by QUORVANE_PLATFORM=headless.
// Offers: a run drawn offscreen through EGL's surfaceless platform, with no X server or
// compositor, at the size of --geometry WxH (1920 x 1080 without it), for --frames frames or
// until a signal. Does not offer: input, a window of its own (--window) or handed over (/p,
// --window-id, --root), a desktop to grab (the picture is --desktop FILE or the program's own),
// GLX, resizing.
#pragma once

#include "platform/scrnsave/window_system.h"

std::unique_ptr<SaverWindowSystem> headlessOpenWindowSystem();
