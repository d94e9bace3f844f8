// The X window of a run: a full-screen window of the saver's own, or a window handed to it.
#pragma once

#include "platform/scrnsave/command_line.h"

#include <X11/Xlib.h>

#include <string>

struct X11SaverWindow {
    Window window = 0;
    bool hosted = false;
    bool xscreensaverHost = false; // handed over by XScreenSaver: its preferences apply
    int width = 0;
    int height = 0;
    Cursor blankCursor = 0;
};

// Finds the window the command names (--window-id, /p, or for --root XSCREENSAVER_WINDOW and
// then a virtual root) and watches it for its destruction; otherwise creates the full-screen
// window, unmapped. False with error set when a named window does not exist.
bool x11OpenSaverWindow(Display* display, const ScrnsaveCommand& command, X11SaverWindow* saver,
                        std::string* error);

// Maps and raises a window of the saver's own and takes the keyboard and the pointer; a hosted
// window is left as it is.
void x11ShowSaverWindow(Display* display, const X11SaverWindow& saver);

// Lets go of the input and destroys a window of the saver's own.
void x11CloseSaverWindow(Display* display, const X11SaverWindow& saver);
