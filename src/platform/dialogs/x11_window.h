// SPDX-License-Identifier: MIT
// Whether an X window exists on the display Qt is connected to; kept apart from the Qt code
// because Xlib's macros clash with Qt's names.
#pragma once

// display is an Xlib Display*; false for a null display.
bool x11WindowExists(void* display, unsigned long windowId);

// Whether an X display of that name can be opened now.
bool x11DisplayOpens(const char* name);
