// What a swap does besides showing the frame: it counts the frames shown, can keep a copy of
// the last one (read from the back buffer just before the swap), and reports the moment the
// count reaches a limit by writing one byte to a file descriptor.
#pragma once

#include <cstdint>
#include <vector>

struct GlxSwapRecord {
    // Set before the run starts.
    unsigned long frameLimit = 0; // 0: no limit
    bool keepLastFrame = false;
    int limitReachedFd = -1; // written once when frameLimit frames have been shown
    // Written by the drawing thread; read once it has ended.
    unsigned long framesShown = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint8_t> lastFrame; // RGBA rows from the bottom, as OpenGL reads them
};

extern GlxSwapRecord glxSwapRecord;

// Puts the record back as a process starts it.
void glxResetSwapRecord();
