// SPDX-License-Identifier: MIT
// Implements X11GlDrawable over Xlib, every request that can fail under an error trap.
#include "platform/x11/x11_gl_drawable.h"

#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

#include <X11/Xlib-xcb.h>

namespace {

BYTE x11MaskShift(unsigned long mask) {
    if (mask == 0)
        return 0;
    BYTE shift = 0;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

X11GlDrawable::X11GlDrawable(Display* display) : connection(display) {
    x11DrawOn(display);
    XVisualInfo screenVisuals{};
    screenVisuals.screen = DefaultScreen(display);
    visuals = XGetVisualInfo(display, VisualScreenMask, &screenVisuals, &visualCount);
    if (visuals == nullptr)
        visualCount = 0;
}

// A lost connection is left as it is: every call on it, closing included, could overrun the
// output buffer that Xlib can no longer empty.
X11GlDrawable::~X11GlDrawable() {
    destroy();
    x11StopDrawingOn(connection);
    if (visuals != nullptr)
        XFree(visuals);
    if (!serverGone())
        XCloseDisplay(connection);
}

const XVisualInfo* X11GlDrawable::visual(VisualID id) const {
    for (int i = 0; i < visualCount; ++i) {
        if (visuals[i].visualid == id)
            return &visuals[i];
    }
    return nullptr;
}

bool X11GlDrawable::windowCapable(const XVisualInfo* candidate) const {
    return candidate != nullptr && candidate->depth == DefaultDepth(connection, candidate->screen);
}

void X11GlDrawable::describeShifts(VisualID id, PIXELFORMATDESCRIPTOR* description) const {
    const XVisualInfo* found = visual(id);
    if (found == nullptr)
        return;
    description->cRedShift = x11MaskShift(found->red_mask);
    description->cGreenShift = x11MaskShift(found->green_mask);
    description->cBlueShift = x11MaskShift(found->blue_mask);
}

bool X11GlDrawable::create(VisualID id, int width, int height) {
    const XVisualInfo* chosen = visual(id);
    if (chosen == nullptr || child != 0)
        return false;
    X11ErrorTrap trap(connection);
    const Window root = RootWindow(connection, chosen->screen);
    colormap = XCreateColormap(connection, root, chosen->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    child = XCreateWindow(connection, target, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, chosen->depth, InputOutput,
                          chosen->visual, CWColormap | CWBackPixel | CWBorderPixel, &attributes);
    XMapWindow(connection, child);
    if (trap.check() != 0) {
        destroy();
        return false;
    }
    return true;
}

void X11GlDrawable::destroy() {
    if (serverGone()) {
        child = 0;
        colormap = 0;
        return;
    }
    X11ErrorTrap trap(connection);
    if (child != 0)
        XDestroyWindow(connection, child);
    if (colormap != 0)
        XFreeColormap(connection, colormap);
    trap.check();
    child = 0;
    colormap = 0;
}

bool X11GlDrawable::targetSize(int* width, int* height) const {
    return x11WindowSize(connection, target, width, height);
}

bool X11GlDrawable::alive() const {
    X11Geometry geometry;
    return child != 0 && !x11ConnectionLost() && x11GetGeometry(connection, child, geometry);
}

// Xlib finds the loss only at its next call on the connection; the connection itself may know
// of it already, and a frame handed over on it would never end.
bool X11GlDrawable::serverGone() const {
    return x11ConnectionLost() || xcb_connection_has_error(XGetXCBConnection(connection)) != 0;
}

bool X11GlDrawable::resize(int width, int height) {
    if (serverGone())
        return false;
    X11ErrorTrap trap(connection);
    XResizeWindow(connection, child, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return trap.check() == 0;
}
