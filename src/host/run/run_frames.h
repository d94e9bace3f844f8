// SPDX-License-Identifier: MIT
// What a run's swaps leave for its end: the frames shown (up to the --frames limit) and, when
// --screenshot or --y4m asks for it, a copy of the last one, read from the back buffer just
// before its swap (and each one written to the --y4m stream). Reaching the limit ends the run as
// a key would.
#pragma once

#include <cstdint>
#include <vector>

struct RunFrames {
    // Written by the drawing thread; read once it has ended.
    unsigned long framesShown = 0;
    unsigned long framesNotShown = 0; // drawn without a context to show them
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint8_t> lastFrame; // RGBA rows from the bottom, as OpenGL reads them
};

extern RunFrames runFrames;

// Puts the record back as a run starts it.
void runFramesReset();

// With the context current, before the width x height frame is shown: counts it and keeps a
// copy while it is still in the back buffer. With a frame limit (runOptions().frameLimit) only
// the frames up to the limit count, and the one that reaches it ends the run.
void runFramesRecord(int width, int height);

// For a frame that the window could not show (it has no context to draw with): counts it
// towards the frame limit as runFramesRecord does, with nothing to copy, so that the limit still
// ends the run.
void runFramesCountUnshown();
