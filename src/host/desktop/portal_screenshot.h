// SPDX-License-Identifier: MIT
// The whole screen as the desktop portal (xdg-desktop-portal) gives it, for compositors that
// offer no copy of their outputs, such as KDE's KWin: one Screenshot request on the session
// bus, neither interactive nor modal, the answer's file read and then removed
// (portal_screenshot_file.h). A "cancelled" that comes at once while the user's pictures folder
// is missing is said on stderr, in one line.
#pragma once

#include "host/desktop/picture.h"

#include <chrono>

// How long a run waits for the whole exchange with the portal before it draws its own picture.
// The first time, the portal may ask the user whether programs may take screenshots: someone
// who starts the saver by hand to answer needs some seconds to read the question and choose. A
// saver that nobody answers starts this much later, with its own picture, and only until the
// question has been answered once; a portal that may answer takes well under a second.
constexpr std::chrono::seconds portalScreenshotLimit{20};

// The picture of the whole screen, or an empty one when there is no session bus or no portal on
// it (both known at once, without a wait), when the portal refuses, is cancelled or has not
// answered within limit, when its answer names no file that may be read (file_uri.h,
// portal_screenshot_file.h), or when the picture has a single colour, as a failed copy can. The
// run's end (a signal, which writes to the run's wake pipe) ends the wait.
RgbPicture portalScreenshot(std::chrono::milliseconds limit);

// At the run's end: an answer that came after the limit has its file removed under the rules of
// portal_screenshot_file.h, and the request is let go; nothing when every request was answered
// in time.
void portalTidyLateAnswer();
