// SPDX-License-Identifier: MIT
// The desktop picture XScreenSaver hands to its hack: the pixmap named by the
// _SCREENSAVER_SCREENSHOT property (type PIXMAP) of the window the hack draws into.
#pragma once

#include "host/desktop/picture.h"

#include <X11/Xlib.h>

// Copies the pixmap of window's _SCREENSAVER_SCREENSHOT property into picture, at once, so that
// the host may free it afterwards. False, and no X error raised to the process, when the window
// has no such property, the pixmap has gone, or its depth is not one of a TrueColor visual.
bool x11ReadScreenshot(Display* display, Window window, RgbPicture& picture);

// The name of the property, as XScreenSaver spells it.
constexpr const char* x11ScreenshotProperty = "_SCREENSAVER_SCREENSHOT";
