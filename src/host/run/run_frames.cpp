// SPDX-License-Identifier: MIT
// The process's one RunFrames, and the count and copy of each frame shown.
#include "host/run/run_frames.h"

#include "host/video/y4m_stream.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/wake_pipe.h"

#include <GL/gl.h>

// Shown and unshown frames take the same path: one arriving after the limit is dropped, otherwise
// it is counted, and the one that reaches the limit ends the run.
RunFrames runFrames;

namespace {

constexpr std::size_t BytesPerPixel = 4;

void keepBackBuffer(int width, int height) {
    // Four-byte pixels make each row a multiple of OpenGL's default pack alignment of 4, so
    // glReadPixels adds no padding and fills exactly this size.
    runFrames.lastFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               BytesPerPixel);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, runFrames.lastFrame.data());
    runFrames.frameWidth = width;
    runFrames.frameHeight = height;
}

unsigned long framesCounted() {
    return runFrames.framesShown + runFrames.framesNotShown;
}

bool limitReached() {
    const unsigned long limit = runOptions().frameLimit;
    return limit != 0 && framesCounted() >= limit;
}

void endAtTheLimit() {
    // Called after the count goes up, so a limit of 0 does not match. With a limit of 3, the third
    // frame ends the run and limitReached turns a fourth away.
    if (framesCounted() == runOptions().frameLimit)
        scrnsaveEndRun();
}

} // namespace

void runFramesReset() {
    runFrames = RunFrames{};
}

void runFramesRecord(int width, int height) {
    if (limitReached())
        return;
    const bool streaming = y4mStreamWriting();
    if (!runOptions().screenshotPath.empty() || streaming)
        keepBackBuffer(width, height);
    // Sends the copy just made, so keepBackBuffer must come first.
    if (streaming)
        y4mStreamWriteFrame(runFrames.lastFrame.data(), width, height);
    runFrames.framesShown = runFrames.framesShown + 1;
    endAtTheLimit();
}

void runFramesCountUnshown() {
    if (limitReached())
        return;
    runFrames.framesNotShown = runFrames.framesNotShown + 1;
    endAtTheLimit();
}
