// SPDX-License-Identifier: MIT
// The host's desktop source (platform/gdi/desktop_source.h), chosen by the run's window system:
// on X11 the choice of desktop_picture.h, on Wayland the copy of the output the run covers
// (wayland_desktop_picture.h), headless the program's own picture. It follows the run's window
// from the host's run hooks.
#pragma once

#include "platform/scrnsave/run_hooks.h"

// Before WM_CREATE: the window the run draws into, and whether XScreenSaver handed it over.
void desktopRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver);

// After WM_DESTROY: the run has no window any more.
void desktopRunWindowClosed();
