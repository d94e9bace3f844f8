// The options of a saver run that the command line gives: where the run draws when a host hands
// it a window, --frames, --screenshot, the pacing and the seed. Filled once before the run and
// only read after, by the screen-saver library and by the host.
#pragma once

#include <cstdint>
#include <string>

struct RunPacing {
    unsigned long delayMicroseconds = 0;  // --delay: 0 for no sleep
    unsigned long maxFramesPerSecond = 0; // --max-fps: 0 for no cap
    bool showFramesPerSecond = false;     // --fps
};

// Largest pacing values the command line accepts.
constexpr unsigned long runMaxDelayMicroseconds = 10000000; // 10 s
constexpr unsigned long runMaxFramesPerSecond = 1000;

struct RunOptions {
    unsigned long hostWindowId = 0; // --window-id: wins over everything else
    bool root = false;              // --root
    unsigned long frameLimit = 0;   // --frames: 0 for none
    std::string screenshotPath;     // --screenshot
    RunPacing pacing;               // --delay, --max-fps, --fps
    bool seeded = false;            // --seed: the run's random numbers start from seed
    std::uint32_t seed = 0;
};

// The process's run options: the defaults until setRunOptions.
const RunOptions& runOptions();

// Before a run starts (the program once, a test before each run of its own).
void setRunOptions(const RunOptions& options);
