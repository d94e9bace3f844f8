// SPDX-License-Identifier: MIT
// GetDesktopWindow and GetWindowRect over X11: the desktop window is the root window of the
// display that $DISPLAY names, measured through a connection of its own on every call, so that
// any thread may ask; or the size the host set for the part the run covers
// (platform/gdi/desktop_size.h).
#include "platform/gdi/desktop_size.h"
#include "platform/gdi/gdi.h"

#include "platform/x11/x11_display.h"

#include <X11/Xlib.h>

namespace {

struct DesktopWindow : PlatformWindow {};

DesktopWindow desktopWindow;
// Written before the drawing thread starts, only read after.
int setWidth = 0;
int setHeight = 0;

} // namespace

HWND GetDesktopWindow() {
    return &desktopWindow;
}

BOOL GetWindowRect(HWND window, RECT* rectangle) {
    if (window != &desktopWindow || rectangle == nullptr)
        return FALSE;
    if (setWidth > 0 && setHeight > 0) {
        *rectangle = RECT{0, 0, setWidth, setHeight};
        return TRUE;
    }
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

void gdiSetDesktopSize(int width, int height) {
    setWidth = width;
    setHeight = height;
}
