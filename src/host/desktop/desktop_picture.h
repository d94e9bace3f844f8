// SPDX-License-Identifier: MIT
// Where the desktop snapshot's picture comes from, in this order: the screenshot pixmap that
// XScreenSaver (or its settings app) stored on the window the saver draws into; else, in a run
// of the saver's own (/s, /p), the screen itself, grabbed before the saver's window is mapped;
// else the program's own picture. Under XScreenSaver with grabDesktopImages off no desktop is
// shown: a random picture of imageDirectory when chooseRandomImages is on, else the own picture.
#pragma once

#include "host/desktop/picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

// The window a run draws into, as the screen-saver library reports it; no window between runs.
struct DesktopRunWindow {
    unsigned long window = 0;
    bool handedOverByXScreenSaver =
        false; // --window-id, XSCREENSAVER_WINDOW: its preferences apply
    // The part of the screen a run per monitor covers, its monitor; width 0 for the whole screen.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct DesktopPicture {
    bool grabScreen = false; // take the screen now; else picture is the desktop
    RgbPicture picture;      // empty when the own picture is to be drawn
};

// Decides from the run's window and, for a window XScreenSaver handed over, the user's
// XScreenSaver preferences. The screen is screenWidth x screenHeight pixels.
DesktopPicture x11ChooseDesktopPicture(Display* display, const DesktopRunWindow& run,
                                       int screenWidth, int screenHeight);

// Writes the choice's picture (the own one when it is empty), stretched to width x height, into
// pixels as the snapshot's rows of blue, green, red bytes; the own picture is drawn for a screen
// of screenWidth x screenHeight. Every window system's snapshot ends here.
void stretchChosenPicture(const DesktopPicture& choice, int screenWidth, int screenHeight,
                          std::int32_t width, std::int32_t height, std::uint8_t* pixels);

// The whole source: the choice for run on the display $DISPLAY names, then the screen (or the
// run's monitor of it) grabbed with one request (through MIT-SHM where it can be) or the chosen
// picture, stretched to width x height into pixels as the snapshot's rows of blue, green, red
// bytes. False, with pixels untouched, when the display cannot be opened.
bool desktopStretchPicture(const DesktopRunWindow& run, std::int32_t width, std::int32_t height,
                           std::uint8_t* pixels);

// Whether every pixel of a grabbed screen image has one colour, as a failed grab under a
// compositor can have (black or not); such a grab is no picture of the desktop.
bool x11ImageUniform(XImage* image);
