// SPDX-License-Identifier: MIT
// Implements the frame pacing: one process-wide record of the options, the clocks and the rate
// measured, and a condition variable that framePacingStop wakes.
#include "host/pacing/frame_pacing.h"

#include "host/pacing/fps_overlay.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RateInterval = std::chrono::seconds(1);

struct FramePacing {
    RunPacing options;
    Clock::time_point lastSwapDue;   // when the cap let the previous frame be shown
    Clock::time_point intervalStart; // of the second being counted
    bool counting = false;
    unsigned long framesInInterval = 0;
    double shownRate = -1; // frames per second on show; negative before the first measure
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
};

FramePacing framePacing;

// Sleeps until deadline or until framePacingStop.
void sleepUntil(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(framePacing.mutex);
    framePacing.wake.wait_until(lock, deadline, [] { return framePacing.stopped; });
}

bool pacingStopped() {
    std::lock_guard<std::mutex> lock(framePacing.mutex);
    return framePacing.stopped;
}

void countFrame(Clock::time_point now) {
    FramePacing& pacing = framePacing;
    // The first frame starts the clock, so that the start-up is not counted as a slow frame.
    if (!pacing.counting) {
        pacing.counting = true;
        pacing.intervalStart = now;
        return;
    }
    ++pacing.framesInInterval;
    const auto elapsed = now - pacing.intervalStart;
    // Until the first full second the rate shown is the one since the start.
    if (elapsed < RateInterval && pacing.shownRate >= 0)
        return;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (seconds <= 0)
        return;
    pacing.shownRate = static_cast<double>(pacing.framesInInterval) / seconds;
    if (elapsed < RateInterval)
        return;
    if (pacing.options.logFramesPerSecond)
        std::fprintf(stderr, "quorvane: %.1f fps\n", pacing.shownRate);
    pacing.intervalStart = now;
    pacing.framesInInterval = 0;
}

} // namespace

void framePacingStart(const RunPacing& options) {
    FramePacing& pacing = framePacing;
    std::lock_guard<std::mutex> lock(pacing.mutex);
    pacing.options = options;
    pacing.lastSwapDue = Clock::time_point::min();
    pacing.intervalStart = Clock::now();
    pacing.counting = false;
    pacing.framesInInterval = 0;
    pacing.shownRate = -1;
    pacing.stopped = false;
}

void framePacingBeforeSwap() {
    if (framePacing.options.showFramesPerSecond)
        fpsOverlayDraw(framePacing.shownRate);
}

void framePacingHoldSwap() {
    FramePacing& pacing = framePacing;
    if (pacing.options.maxFramesPerSecond > 0)
        sleepUntil(framePacingSwapDue(pacing.lastSwapDue, Clock::now(),
                                      pacing.options.maxFramesPerSecond));
}

void framePacingAfterSwap() {
    // The frames drawn while a run ends are not held to the cap and never seen: counting them
    // would print a rate the run never showed.
    if (pacingStopped())
        return;
    const RunPacing& options = framePacing.options;
    if (options.showFramesPerSecond || options.logFramesPerSecond)
        countFrame(Clock::now());
    if (options.delayMicroseconds > 0)
        sleepUntil(Clock::now() + std::chrono::microseconds(options.delayMicroseconds));
}

Clock::time_point framePacingSwapDue(Clock::time_point& lastDue, Clock::time_point now,
                                     unsigned long maxFramesPerSecond) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(maxFramesPerSecond)));
    const Clock::time_point due = lastDue == Clock::time_point::min() ? now : lastDue + period;
    lastDue = std::max(due, now);
    return lastDue;
}

void framePacingStop() {
    {
        std::lock_guard<std::mutex> lock(framePacing.mutex);
        framePacing.stopped = true;
    }
    framePacing.wake.notify_all();
}
