// The GDI services of the desktop snapshot and of the screen's measurement, over X11: the
// desktop window is the root window of the X display that $DISPLAY names; the snapshot is one
// grab of the whole screen, shrunk or stretched to the asked size by an area average.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// The desktop window: the X root window of $DISPLAY's default screen.
HWND GetDesktopWindow();

// The window's rectangle in screen coordinates; for the desktop window (0, 0) to the screen's
// width and height. FALSE, leaving the rectangle as it was, for any other window or when the X
// display cannot be opened.
BOOL GetWindowRect(HWND window, RECT* rectangle);

// Grabs the whole screen of the desktop window with one request and writes it, stretched to
// width x height pixels, into pixels: rows from the top of the screen, each pixel the bytes
// blue, green, red. Each written pixel is the mean of the screen pixels it covers. Stands in for
// the desktop's device context, a compatible bitmap, StretchBlt and the reads of its pixels.
// FALSE, with pixels untouched, when the screen cannot be grabbed.
BOOL x11StretchDesktop(HWND desktop, std::int32_t width, std::int32_t height, std::uint8_t* pixels);
