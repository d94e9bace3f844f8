// SPDX-License-Identifier: MIT
// The host's desktop source (platform/gdi/desktop_source.h), chosen by the run's window system:
// on X11 the choice of desktop_picture.h, on Wayland the copy of the output the run covers
// (wayland_desktop_picture.h), headless the program's own picture. It follows the run's window
// from the host's run hooks.
#pragma once

#include "platform/scrnsave/run_hooks.h"

#include <string>
#include <vector>

// Before WM_CREATE: the window the run draws into, and whether XScreenSaver handed it over.
void desktopRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver);

// Before the run: the picture of --desktop, read from the file at path, is the desktop's on any
// window system, in place of a grab or a copy; an empty path puts the window system's picture
// back. False, with the window system's picture kept, when the file cannot be read as a PNG or
// JPEG picture.
bool desktopUsePictureFile(const std::string& path);

// After WM_DESTROY: the run has no window any more.
void desktopRunWindowClosed();

// Before a group of runs starts, in the group's process: the variables that hand every run what
// it shares (on Wayland without copies of the outputs, the portal's one screenshot).
std::vector<std::string> desktopShareWithRunGroup(const RunWindowHandle& group);

// Once the group's runs have ended: the portal's answer that came too late is tidied away.
void desktopRunGroupEnded();
