// SPDX-License-Identifier: MIT
// How a run's frames follow the display: a window system's gate that the swap passes through
// (on Wayland the surface's frame callback, on X11 full screen the monitor's power), and the
// choice of --unpaced, under which no gate waits and frames come back to back.
#pragma once

// One window's gate, used by the drawing thread at each swap and stopped from any thread.
class FrameGate {
  public:
    virtual ~FrameGate() = default;
    // Just before the frame's buffers are swapped.
    virtual void beforeSwap() = 0;
    // Just after the first swap, before the run says it shows: returns once the display has
    // taken that frame (a compositor has handled its commit, whether or not it will ever ask for
    // the next), or at once when the gate is stopped. Where a swap is taken as it returns, at once.
    virtual void awaitFirstFrameTaken() {}
    // Just after the swap: returns once the display wants the next frame, or at once when the
    // gate is stopped. Uses no CPU while it waits.
    virtual void awaitNextFrame() = 0;
    // Ends the wait in progress and every later one.
    virtual void stop() = 0;
};

// Before a run: whether its frames come back to back (--unpaced); they follow the display
// otherwise.
void glSetFramesUnpaced(bool unpaced);
bool glFramesUnpaced();
