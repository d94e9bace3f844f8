// SPDX-License-Identifier: MIT
// The GDI services of the desktop snapshot and of the screen's measurement, over X11: the
// desktop window is the root window of the X display that $DISPLAY names; the snapshot's picture
// comes from the host (platform/gdi/desktop_source.h), stretched to the asked size.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// The desktop window: the X root window of $DISPLAY's default screen.
HWND GetDesktopWindow();

// The window's rectangle in screen coordinates; for the desktop window (0, 0) to the screen's
// width and height. FALSE, leaving the rectangle as it was, for any other window or when the X
// display cannot be opened.
BOOL GetWindowRect(HWND window, RECT* rectangle);

// Writes the desktop window's picture, stretched to width x height pixels, into pixels: rows
// from the top of the screen, each pixel the bytes blue, green, red. Stands in for the desktop's
// device context, a compatible bitmap, StretchBlt and the reads of its pixels. FALSE, with pixels
// untouched, for another window, a size that is not positive, or when no picture can be had.
BOOL gdiStretchDesktop(HWND desktop, std::int32_t width, std::int32_t height, std::uint8_t* pixels);
