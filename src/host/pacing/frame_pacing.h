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

// On the drawing thread just after the swap: counts the frame, prints the rate once a second
// for --fps-log, then sleeps as the options say.
void framePacingAfterSwap();

// From any thread when the run ends: cuts short a sleep in progress and every later one, so
// that the end of a run never waits for a pause.
void framePacingStop();

// The frame-rate cap's schedule: nextDue is when the frame just shown was due; returns when the
// following one is, a period later, and keeps it in nextDue. A frame shown more than a period
// late starts the schedule anew from now rather than letting the frames after it catch up.
std::chrono::steady_clock::time_point
framePacingNextDue(std::chrono::steady_clock::time_point& nextDue,
                   std::chrono::steady_clock::time_point now, unsigned long maxFramesPerSecond);
