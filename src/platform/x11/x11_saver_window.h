// SPDX-License-Identifier: MIT
// The X window of a run: a full-screen window of the saver's own, an ordinary window of its own
// (--window), or a window handed to it.
#pragma once

#include "platform/scrnsave/command_line.h"
#include "platform/x11/x11_monitors.h"

#include <X11/Xlib.h>

#include <string>

struct X11SaverWindow {
    Window window = 0;
    bool hosted = false;
    bool windowed = false;         // an ordinary window that the window manager manages
    Atom deleteWindow = 0;         // WM_DELETE_WINDOW, which closes a windowed run
    bool xscreensaverHost = false; // handed over by XScreenSaver: its preferences apply
    int width = 0;
    int height = 0;
    Cursor blankCursor = 0;
    // The full-screen window's hold on the input; another client's grab can keep it from either.
    bool keyboardGrabbed = false;
    bool pointerGrabbed = false;
    // Full screen, whether the run takes the input: in a run per monitor only the first one's
    // does, as only one client can hold it, and input over every monitor reaches it.
    bool takesInput = true;
};

// The window the command names (--window-id, /p, or for --root XSCREENSAVER_WINDOW and then a
// virtual root), or 0 for a run in a window of its own; byXScreenSaver tells whether XScreenSaver
// handed it over (--window-id or XSCREENSAVER_WINDOW). False with error set when
// XSCREENSAVER_WINDOW holds no window id.
bool x11FindHostWindow(Display* display, const ScrnsaveCommand& command, Window* window,
                       bool* byXScreenSaver, std::string* error);

// Watches host, from x11FindHostWindow, for its destruction and its size; when it is 0, creates
// the full-screen window over area of the default screen or for --window an ordinary one,
// unmapped. False with error set when host does not exist.
bool x11OpenSaverWindow(Display* display, const ScrnsaveCommand& command, Window host,
                        const X11Monitor& area, X11SaverWindow* saver, std::string* error);

// Maps and raises a window of the saver's own and, full screen, takes the keyboard and the
// pointer where it takes the input, saying once on stderr when another client keeps them; a hosted
// window is left as it is.
void x11ShowSaverWindow(Display* display, X11SaverWindow& saver);

// Full screen, tries once more to take whichever of the keyboard and the pointer it lacks. True
// when it holds both.
bool x11TakeSaverGrabs(Display* display, X11SaverWindow& saver);

// Lets go of the input and unmaps a window of the saver's own, so that the desktop is back
// whatever the end of the run still has to do; a hosted window is left as it is.
void x11HideSaverWindow(Display* display, const X11SaverWindow& saver);

// After x11HideSaverWindow: destroys a window of the saver's own; a hosted window is no longer
// watched.
void x11CloseSaverWindow(Display* display, const X11SaverWindow& saver);
