// SPDX-License-Identifier: MIT
// Implements the saver's X windows. The full-screen window is override-redirect (no window
// manager is needed or asked), covers the area it is given (its monitor, or with one monitor or
// --span the whole X screen), is black and hides the pointer. The --window window is an ordinary
// top-level window titled "Quorvane" that the window manager decorates and may resize and close,
// of the size and at the place --geometry gives, else of 1280 x 720 where the window manager
// puts it. A hosted window belongs to its host: the
// saver only listens for its destruction and its size.
// The real root window is never drawn into: its background is the user's wallpaper.
#include "platform/x11/x11_saver_window.h"

#include "platform/posix/quoted_text.h"
#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_geometry.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kGrabAttempts = 20;
constexpr std::chrono::milliseconds kGrabRetryDelay{10};
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;
constexpr const char* kTitle = "Quorvane";

// A child of the root carrying __SWM_VROOT, as virtual-root window managers make; 0 when none.
Window x11FindVirtualRoot(Display* display) {
    const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count) ==
        0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        X11ErrorTrap trap(display);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success &&
            type == XA_WINDOW && format == 32 && items == 1)
            found = *reinterpret_cast<Window*>(data);
        if (data != nullptr)
            XFree(data);
        trap.check();
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

Cursor x11BlankCursor(Display* display, Window window) {
    const char noBits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, window, noBits, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
}

void x11CreateFullScreen(Display* display, const X11Monitor& area, X11SaverWindow* saver) {
    const int screen = DefaultScreen(display);
    saver->width = area.width;
    saver->height = area.height;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask;
    saver->window = XCreateWindow(
        display, RootWindow(display, screen), area.x, area.y, static_cast<unsigned>(saver->width),
        static_cast<unsigned>(saver->height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, saver->window, "Quorvane");
    saver->blankCursor = x11BlankCursor(display, saver->window);
    XDefineCursor(display, saver->window, saver->blankCursor);
    saver->hosted = false;
}

// The window manager's gravity for a window placed from the given edges, as XWMGeometry gives it.
int x11PlacedGravity(const RunGeometry& geometry) {
    if (geometry.fromRight)
        return geometry.fromBottom ? SouthEastGravity : NorthEastGravity;
    return geometry.fromBottom ? SouthWestGravity : NorthWestGravity;
}

// The size given (--geometry) or 1280 x 720, at most the screen's; at the place given, counted
// from the edges it names, else at the top left for the window manager to place.
void x11CreateWindowed(Display* display, const RunGeometry& geometry, X11SaverWindow* saver) {
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const bool sized = geometry.width > 0;
    saver->width = std::min(sized ? geometry.width : kWindowedWidth, screenWidth);
    saver->height = std::min(sized ? geometry.height : kWindowedHeight, screenHeight);
    int x = 0;
    int y = 0;
    if (geometry.placed) {
        x = geometry.fromRight ? screenWidth - saver->width - geometry.x : geometry.x;
        y = geometry.fromBottom ? screenHeight - saver->height - geometry.y : geometry.y;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    saver->window = XCreateWindow(
        display, RootWindow(display, screen), x, y, static_cast<unsigned>(saver->width),
        static_cast<unsigned>(saver->height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, saver->window, kTitle);
    XClassHint classHint{};
    std::string name = "quorvane";
    std::string className = kTitle;
    classHint.res_name = name.data();
    classHint.res_class = className.data();
    XSetClassHint(display, saver->window, &classHint);
    // A size or place the user gave is one the window manager should keep.
    XSizeHints sizeHints{};
    sizeHints.flags = sized ? USSize : PSize;
    sizeHints.width = saver->width;
    sizeHints.height = saver->height;
    if (geometry.placed) {
        sizeHints.flags |= USPosition | PWinGravity;
        sizeHints.x = x;
        sizeHints.y = y;
        sizeHints.win_gravity = x11PlacedGravity(geometry);
    }
    XSetWMNormalHints(display, saver->window, &sizeHints);
    saver->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, saver->window, &saver->deleteWindow, 1);
    saver->hosted = false;
    saver->windowed = true;
}

} // namespace

bool x11FindHostWindow(Display* display, const ScrnsaveCommand& command, Window* window,
                       bool* byXScreenSaver, std::string* error) {
    unsigned long id = 0;
    *byXScreenSaver = false;
    if (command.run.hostWindowId != 0) {
        id = command.run.hostWindowId;
        *byXScreenSaver = true;
    } else if (command.run.root) {
        const char* named = std::getenv("XSCREENSAVER_WINDOW");
        if (named != nullptr && *named != '\0') {
            if (!scrnsaveParseWindowId(named, &id)) {
                *error = "XSCREENSAVER_WINDOW holds no window id: " + posixQuoted(named);
                return false;
            }
            *byXScreenSaver = true;
        } else {
            id = x11FindVirtualRoot(display);
        }
    } else if (command.mode == ScrnsaveMode::preview) {
        id = command.windowId;
    }
    *window = id;
    return true;
}

bool x11OpenSaverWindow(Display* display, const ScrnsaveCommand& command, Window host,
                        const X11Monitor& area, X11SaverWindow* saver, std::string* error) {
    if (host == 0) {
        if (command.run.windowed)
            x11CreateWindowed(display, command.run.geometry, saver);
        else
            x11CreateFullScreen(display, area, saver);
        return true;
    }
    if (!x11WindowSize(display, host, &saver->width, &saver->height)) {
        char id[32];
        std::snprintf(id, sizeof(id), "0x%lx", host);
        *error = std::string("there is no X window ") + id + " on this display";
        return false;
    }
    X11ErrorTrap trap(display);
    XSelectInput(display, host, StructureNotifyMask);
    if (trap.check() != 0) {
        *error = "cannot watch the X window handed to the saver";
        return false;
    }
    saver->window = host;
    saver->hosted = true;
    return true;
}

bool x11TakeSaverGrabs(Display* display, X11SaverWindow& saver) {
    if (!saver.keyboardGrabbed)
        saver.keyboardGrabbed = XGrabKeyboard(display, saver.window, True, GrabModeAsync,
                                              GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!saver.pointerGrabbed)
        saver.pointerGrabbed =
            XGrabPointer(display, saver.window, True, ButtonPressMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, saver.blankCursor,
                         CurrentTime) == GrabSuccess;
    return saver.keyboardGrabbed && saver.pointerGrabbed;
}

void x11ShowSaverWindow(Display* display, X11SaverWindow& saver) {
    if (saver.hosted)
        return;
    XMapRaised(display, saver.window);
    XSync(display, False);
    if (saver.windowed || !saver.takesInput)
        return;
    // An override-redirect window is viewable at once; the grabs may still meet another client's
    // grab for a moment, so they are tried a few times, and later on by the event loop.
    // A grab refused by a server that has gone is its end, which the run tells of itself.
    for (int attempt = 0; attempt < kGrabAttempts && !x11ConnectionLost(); ++attempt) {
        if (x11TakeSaverGrabs(display, saver))
            break;
        std::this_thread::sleep_for(kGrabRetryDelay);
    }
    if ((!saver.keyboardGrabbed || !saver.pointerGrabbed) && !x11ConnectionLost()) {
        std::fputs("quorvane: another program holds the keyboard or the pointer; input ends this "
                   "run only once it lets go\n",
                   stderr);
    }
    XSync(display, False);
}

void x11HideSaverWindow(Display* display, const X11SaverWindow& saver) {
    if (saver.hosted)
        return;
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XUnmapWindow(display, saver.window);
    XSync(display, False);
}

void x11CloseSaverWindow(Display* display, const X11SaverWindow& saver) {
    if (saver.hosted) {
        X11ErrorTrap trap(display);
        XSelectInput(display, saver.window, NoEventMask);
        trap.check();
        return;
    }
    XDestroyWindow(display, saver.window);
    if (saver.blankCursor != 0)
        XFreeCursor(display, saver.blankCursor);
    XSync(display, False);
}
