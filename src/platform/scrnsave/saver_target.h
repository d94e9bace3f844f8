// Which X window a run draws into, known before the saver window receives WM_CREATE: the
// display, the window, and whether the window was handed to the saver (--window-id, /p, the
// window of XSCREENSAVER_WINDOW or a virtual root) or is the full-screen window of its own.
#pragma once

#include <cstdint>
#include <string>

struct ScrnsaveTarget {
    std::string displayName;
    unsigned long windowId = 0; // 0 when no run is going on
    bool hosted = false;
    int width = 0;
    int height = 0;
    // Handed over by XScreenSaver (--window-id, XSCREENSAVER_WINDOW): its preferences apply.
    bool xscreensaverHost = false;
    bool seeded = false; // --seed given: seed starts the run's random numbers
    std::uint32_t seed = 0;
};

// Set by the library before WM_CREATE, cleared after WM_DESTROY.
extern ScrnsaveTarget scrnsaveTarget;
