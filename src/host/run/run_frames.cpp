// SPDX-License-Identifier: MIT
// The process's one RunFrames, and the count and copy of each frame shown.
#include "host/run/run_frames.h"

#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/wake_pipe.h"

#include <GL/gl.h>

// Each swap passes through runFramesRecord, which copies the back buffer if a screenshot path is
// set, counts the frame and ends the run at the limit; each copy overwrites the one before.
RunFrames runFrames;

namespace {

constexpr std::size_t BytesPerPixel = 4;

void keepBackBuffer(int width, int height) {
    runFrames.lastFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               BytesPerPixel);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, runFrames.lastFrame.data());
    runFrames.frameWidth = width;
    runFrames.frameHeight = height;
}

} // namespace

void runFramesReset() {
    runFrames = RunFrames{};
}

void runFramesRecord(int width, int height) {
    const RunOptions& options = runOptions();
    // Swaps can still come after the limit: with a limit of 3, a fourth call returns here, so the
    // count and the kept frame stay at the third. Zero means no limit.
    if (options.frameLimit != 0 && runFrames.framesShown >= options.frameLimit)
        return;
    if (!options.screenshotPath.empty())
        keepBackBuffer(width, height);
    runFrames.framesShown = runFrames.framesShown + 1;
    if (runFrames.framesShown == options.frameLimit)
        scrnsaveEndRun();
}
