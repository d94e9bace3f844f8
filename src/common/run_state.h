// SPDX-License-Identifier: MIT
// The state of a run that both its threads and the effects' start-up builds read: the running
// flag and where the run is. Holds no platform type, so that the effects can test it.
#pragma once

#include <atomic>

// Raised by WM_CREATE before the RenderThread starts, lowered by WM_DESTROY; the RenderThread
// draws frames while it is raised.
extern std::atomic<bool> renderRunning;

enum class RenderState { idle, starting, drawing, stopping, ended };

// Where the run is; written by the window's thread and, entering drawing, by the RenderThread.
extern std::atomic<RenderState> renderState;

// True once WM_DESTROY has lowered renderRunning and until the run has ended. The long builds of
// the start-up test it every so often and stop where they are, so that ending a run that is
// still starting does not wait for a wall, a mesh or a texture that will never be drawn. Outside
// a run (as in a test that builds on its own) it is false and every build goes to its end.
inline bool runIsStopping() {
    return renderState.load() == RenderState::stopping;
}
