// SPDX-License-Identifier: MIT
// The X side of a device context on X11, shared by the GLX and EGL back ends: a connection of the
// drawing thread's own (the drawing thread never shares the event loop's), the screen's visuals,
// and, once a format is set, a child window with that format's visual covering the target window:
// an X window's visual is fixed when it is made, so the context draws into the child. Private to
// platform/x11.
#pragma once

#include "platform/wgl/wgl.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

class X11GlDrawable {
  public:
    // Takes display, closed with the drawable; reads the screen's visuals once.
    explicit X11GlDrawable(Display* display);
    ~X11GlDrawable();

    X11GlDrawable(const X11GlDrawable&) = delete;
    X11GlDrawable& operator=(const X11GlDrawable&) = delete;

    Display* display() const { return connection; }
    void setTarget(Window window) { target = window; }
    // The target window's size; false when it is gone.
    bool targetSize(int* width, int* height) const;

    // The screen's visual with this id, or nullptr.
    const XVisualInfo* visual(VisualID id) const;
    // Whether a window of this visual can be drawn to as a Win32 desktop's window is: one of the
    // screen's own depth. A visual of another depth (the 32-bit ARGB ones) would make a window
    // that a compositor shows see-through, as the frame is cleared with alpha 0.
    bool windowCapable(const XVisualInfo* visual) const;
    // The channel shifts of the visual with this id as a description's cRedShift … cBlueShift;
    // left as they are for an id the screen does not have.
    void describeShifts(VisualID id, PIXELFORMATDESCRIPTOR* description) const;

    // Makes and maps the child window of visual id at this size; false on an X error, with
    // nothing made.
    bool create(VisualID id, int width, int height);
    // The child window, 0 until create.
    Window window() const { return child; }
    // Destroys the child window; the back end destroys its own surface on it first.
    void destroy();
    // False once the connection to the server is lost.
    bool alive() const;
    // Whether the connection to the server is lost. The back ends then make no more calls that
    // reach the server, the driver's included: a frame handed over can spin for ever on a dead
    // connection, and each request piles up in a buffer that Xlib can no longer empty. What
    // they hold is left to the process's end, which follows.
    bool serverGone() const;
    bool resize(int width, int height);

  private:
    Display* connection;
    Window target = 0;
    XVisualInfo* visuals = nullptr;
    int visualCount = 0;
    Colormap colormap = 0;
    Window child = 0;
};
