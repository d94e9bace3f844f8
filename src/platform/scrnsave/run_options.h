// SPDX-License-Identifier: MIT
// The options of a saver run that the command line gives: where the run draws when a host hands
// it a window, the geometry of a window of its own, --frames, --screenshot, --y4m, the desktop's
// picture, the pacing, the seed and the projection's aspect. Filled once before the run and only
// read after, by the screen-saver library and by the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunPacing {
    unsigned long delayMicroseconds = 0;  // --delay: 0 for no sleep
    unsigned long maxFramesPerSecond = 0; // --max-fps: 0 for no cap
    bool showFramesPerSecond = false;     // --fps: drawn in a corner
    bool logFramesPerSecond = false;      // --fps-log: a line a second on stderr
    bool unpaced = false;                 // --unpaced: frames back to back, not the display's
};

// The frame cap of a run that XScreenSaver hosts and that was given no pacing of its own: it
// keeps the CPU time at or below that of a peer GL hack at its default delay.
constexpr unsigned long runHostedDelayMicroseconds = 20000;

// A setting given on the command line for this run only: a built-in preset (all the settings
// its button sets) or one setting, by its place in the settings list.
struct RunSetting {
    std::string preset;     // the preset button's name, or empty for one setting
    std::size_t index = 0;  // of the setting in the settings list
    std::int64_t value = 0; // the setting's whole-number value
};

// --geometry WxH[{+-}X{+-}Y]: the size and the place of a window of the run's own, as an X
// geometry gives them; an offset after '-' counts from the screen's right or bottom edge.
struct RunGeometry {
    int width = 0; // 0 when no geometry was given
    int height = 0;
    bool placed = false; // the offsets were given
    int x = 0;
    int y = 0;
    bool fromRight = false;
    bool fromBottom = false;
};

// Largest pacing values the command line accepts.
constexpr unsigned long runMaxDelayMicroseconds = 10000000; // 10 s
constexpr unsigned long runMaxFramesPerSecond = 1000;

struct RunOptions {
    unsigned long hostWindowId = 0;   // --window-id: wins over everything else
    bool root = false;                // --root
    bool span = false;                // --span: full screen, one window over every monitor
    unsigned long frameLimit = 0;     // --frames: 0 for none
    std::string screenshotPath;       // --screenshot
    std::string y4mPath;              // --y4m: every frame as YUV4MPEG2, "-" for stdout
    std::string desktopPath;          // --desktop: the desktop's picture, in place of a grab
    RunPacing pacing;                 // --delay, --max-fps, --fps, --fps-log, --unpaced
    bool pacingGiven = false;         // --delay, --max-fps or --unpaced
    bool daemonize = false;           // -f, --daemonize: return once the run shows
    bool windowed = false;            // --window, or run options without a mode
    RunGeometry geometry;             // --geometry, of a window of the run's own
    bool windowAspect = false;        // --aspect window: the projection takes the window's shape
    std::vector<RunSetting> settings; // --preset and the settings' options, in their order
    bool seeded = false;              // --seed: the run's random numbers start from seed
    std::uint32_t seed = 0;
};

// The process's run options: the defaults until setRunOptions.
const RunOptions& runOptions();

// Before a run starts (the program once, a test before each run of its own).
void setRunOptions(const RunOptions& options);
