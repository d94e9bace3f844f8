// SPDX-License-Identifier: MIT
// Implements the one line of a run's drawing failure.
#include "platform/wgl/wgl_failure.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> failureTold{false};

} // namespace

void wglTellFailure(const std::string& what) {
    if (failureTold.exchange(true))
        return;
    std::fprintf(stderr, "quorvane: %s; the run shows a black window\n", what.c_str());
}

void wglResetFailure() {
    failureTold.store(false);
}
