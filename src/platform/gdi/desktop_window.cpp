// SPDX-License-Identifier: MIT
// GetDesktopWindow and GetWindowRect over X11: the desktop window is the root window of the
// display that $DISPLAY names, measured through a connection of its own on every call, so that
// any thread may ask.
#include "platform/gdi/gdi.h"

#include "platform/x11/x11_display.h"

#include <X11/Xlib.h>

namespace {

struct DesktopWindow : PlatformWindow {};

DesktopWindow desktopWindow;

} // namespace

HWND GetDesktopWindow() {
    return &desktopWindow;
}

BOOL GetWindowRect(HWND window, RECT* rectangle) {
    if (window != &desktopWindow || rectangle == nullptr)
        return FALSE;
    X11Connection connection;
    if (connection.display == nullptr)
        return FALSE;
    Display* display = connection.display;
    const int screen = DefaultScreen(display);
    rectangle->left = 0;
    rectangle->top = 0;
    rectangle->right = DisplayWidth(display, screen);
    rectangle->bottom = DisplayHeight(display, screen);
    return TRUE;
}
