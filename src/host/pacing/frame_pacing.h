// SPDX-License-Identifier: MIT
// Frame pacing and the frame-rate display, all off unless asked for on the command line:
// --delay (a sleep after each frame, as XScreenSaver's hacks have), --max-fps (a cap on the
// frame rate), --fps (the rate drawn in a corner) and --fps-log (the rate printed to stderr once
// a second, for measurements). They act at the buffer swap, so the effects' frames are the same
// with or without them.
#pragma once

#include "platform/scrnsave/run_options.h"

#include <chrono>

// Before a run: takes the options and starts the clocks afresh.
void framePacingStart(const RunPacing& options);

// On the drawing thread, with its context current, just before the swap: draws the frame rate
// in the bottom-left corner when it is shown.
void framePacingBeforeSwap();

// On the drawing thread, last thing before the swap: under --max-fps, sleeps until the swap is
// due.
void framePacingHoldSwap();

// On the drawing thread just after the swap: counts the frame, prints the rate once a second
// for --fps-log, then sleeps for --delay; once the run is ending, does nothing.
void framePacingAfterSwap();

// From any thread when the run ends: cuts short a sleep in progress and every later one, so
// that the end of a run never waits for a pause.
void framePacingStop();

// The frame-rate cap's schedule, asked at now, when a frame is ready to be shown: lastDue is when
// the previous swap was due (time_point::min() before the first); returns when this one is, a
// period after it, or now when the frame took longer than that, and keeps it in lastDue. So
// frames are never shown closer than a period apart, a frame slower than the cap is not held
// back, and the frames after a long one do not catch up.
std::chrono::steady_clock::time_point
framePacingSwapDue(std::chrono::steady_clock::time_point& lastDue,
                   std::chrono::steady_clock::time_point now, unsigned long maxFramesPerSecond);
