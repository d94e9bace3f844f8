// SPDX-License-Identifier: MIT
// The window system of a saver run, as the run's driver uses it: find or make the window, give
// the drawing thread a window to draw into, show it, wait for what ends the run, hide it and
// close it. One back end per window system (X11, Wayland, headless), chosen when the run starts.
#pragma once

#include "platform/scrnsave/command_line.h"
#include "platform/scrnsave/run_hooks.h"
#include "platform/wgl/gl_target_window.h"

#include <memory>
#include <optional>
#include <string>

class SaverWindowSystem {
  public:
    virtual ~SaverWindowSystem() = default;

    // Finds the window the command names or makes the run's own (full screen, or an ordinary
    // window for --window), unmapped. False with error set when a named window does not exist.
    virtual bool openWindow(const ScrnsaveCommand& command, std::string* error) = 0;
    // Set when the run ends without drawing here, to the exit status to end with: another run of
    // the saver already covers this display (0), or openWindow has spread the run over one
    // process per output and waited for them (their status).
    virtual std::optional<int> endedWithoutDrawing() const = 0;
    // Whether the window was handed to the run by another program, which owns it.
    virtual bool windowHandedOver() const = 0;
    // Whether XScreenSaver handed it over (--window-id, XSCREENSAVER_WINDOW): its preferences
    // apply.
    virtual bool handedOverByXScreenSaver() const = 0;
    virtual RunWindowHandle runWindow() const = 0;
    // The window the drawing thread draws into, covering the run's window.
    virtual std::unique_ptr<GlTargetWindow> makeTargetWindow() = 0;
    // Maps and raises a window of the run's own and, full screen, takes the input; a window
    // handed over is left as it is.
    virtual void showWindow() = 0;
    // Returns when the run ends (input, a signal, the window's end, the frame limit); the
    // window's new sizes go to target as they come.
    virtual void runEvents(GlTargetWindow* target) = 0;
    // Lets go of the input and unmaps a window of the run's own, so that the desktop is back
    // whatever the end of the run still has to do.
    virtual void hideWindow() = 0;
    // Destroys a window of the run's own; a window handed over is no longer watched.
    virtual void closeWindow() = 0;
    // Empty, unless the window system itself went away under the run (the X server ended):
    // then what to tell the user, and the run, ended as at any end (or without drawing),
    // exits with a failure.
    virtual std::string lostConnection() const = 0;
};

// The window system of the run command asks for: QUORVANE_PLATFORM names one (x11, wayland,
// headless), else Wayland when $WAYLAND_DISPLAY connects and offers what the run needs there
// (xdg-shell for --window, layer-shell for the others), else X11 through $DISPLAY. nullptr with
// error set when the one named or found cannot start.
std::unique_ptr<SaverWindowSystem> scrnsaveOpenWindowSystem(const ScrnsaveCommand& command,
                                                            std::string* error);
