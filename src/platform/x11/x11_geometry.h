// SPDX-License-Identifier: MIT
// The sizes of X windows and drawables, as the platform layer reads them.
#pragma once

#include <X11/Xlib.h>

// A drawable's geometry as XGetGeometry gives it.
struct X11Geometry {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
};

// Reads window's size under an error trap; false, leaving width and height alone, when the
// window cannot be read (it is gone, or was never a window).
bool x11WindowSize(Display* display, Window window, int* width, int* height);

// XGetGeometry into geometry; false when the server refuses (the drawable is gone). Sets no
// error trap: the caller decides whether the error matters.
bool x11GetGeometry(Display* display, Drawable drawable, X11Geometry& geometry);
