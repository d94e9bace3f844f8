// SPDX-License-Identifier: MIT
// What the screen-saver library tells the host during a saver run. The host supplies these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RunWindowSystem { x11, wayland, headless };

// The window a run draws into, as its window system's back end names it; the host reads native
// through its code for that window system (on X11, native is the window id; on Wayland the run's
// WaylandSaverSurface, platform/wayland/wayland_saver_surface.h, which names its connection and
// the output it covers; headless, nothing but the size).
struct RunWindowHandle {
    RunWindowSystem system = RunWindowSystem::x11;
    std::uintptr_t native = 0;
    // The size where it is known before the window maps (Wayland, headless), or 0; on X11, the
    // size of a run's monitor, or 0 x 0 for a run over the whole screen.
    int width = 0;
    int height = 0;
    int left = 0; // on X11, the place of a run's monitor on its screen
    int top = 0;
};

// Before WM_CREATE: the window the run draws into, and whether XScreenSaver handed it over
// (--window-id, XSCREENSAVER_WINDOW), so that its preferences apply.
void hostRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver);

// When the event loop has ended, before WM_DESTROY: ends at once whatever could keep the drawing
// thread waiting, such as a pause between frames.
void hostRunEnding();

// After WM_DESTROY: the run has no window any more.
void hostRunWindowClosed();

// In the process the user started, before a full-screen run becomes a group of runs, one per
// part of the desktop: what the host shares with every run, as variables ("NAME=value") for
// their environments, such as the one desktop picture that the runs cut their parts from where
// each would otherwise ask for all of it. group is the group's window: on Wayland a
// WaylandSaverSurface that covers no output.
std::vector<std::string> hostShareWithRunGroup(const RunWindowHandle& group);

// In that process, once every run of the group has ended.
void hostRunGroupEnded();

// At WM_CREATE, after the settings are loaded: sets what the button of the built-in preset
// named name ("Defaults", "Explode1" … "Wave4") sets.
void hostApplyPreset(const std::string& name);
