// SPDX-License-Identifier: MIT
#include "common/run_state.h"

// Both are constant-initialised, so they hold these values before any thread starts.
std::atomic<bool> renderRunning{false};
std::atomic<RenderState> renderState{RenderState::idle};
