// SPDX-License-Identifier: MIT
// The full-screen X11 run's monitor gate with a stand-in for the monitor's state, since neither
// Xvfb nor Xorg's dummy driver has DPMS: while the monitor is off the drawing thread waits,
// asking a few times a second; it draws again once the monitor is on, and a stop ends the wait.
// The real query on Xvfb, which has no DPMS, reads the monitor as on.
#include <gtest/gtest.h>

#include "platform/x11/x11_dpms_gate.h"
#include "platform/x11/x11_dpms_state.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Hang detection only.
constexpr milliseconds kHangLimit{10000};
// How long a monitor stays off in a test.
constexpr milliseconds kOffFor{1000};

struct StandInMonitor {
    std::atomic<bool> off{false};
    std::atomic<int> asked{0};

    X11DpmsGate gate() {
        return X11DpmsGate([this] {
            ++asked;
            return off.load();
        });
    }
};

// The most asks a gate may make in elapsed: one at once, then one per interval.
int mostAsks(Clock::duration elapsed) {
    return 1 + static_cast<int>(elapsed / X11DpmsGate::askInterval);
}

TEST(X11DpmsGate, AMonitorThatIsOnLetsEveryFrameThroughAskingAFewTimesASecond) {
    StandInMonitor monitor;
    X11DpmsGate gate = monitor.gate();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 2000; ++frame)
        gate.awaitNextFrame();
    EXPECT_GE(monitor.asked.load(), 1);
    EXPECT_LE(monitor.asked.load(), mostAsks(Clock::now() - start));
}

TEST(X11DpmsGate, AMonitorThatIsOffHoldsTheNextFrameUntilItIsOn) {
    StandInMonitor monitor;
    monitor.off = true;
    X11DpmsGate gate = monitor.gate();
    const Clock::time_point start = Clock::now();
    std::future<void> frame = std::async(std::launch::async, [&gate] { gate.awaitNextFrame(); });
    EXPECT_EQ(frame.wait_for(kOffFor), std::future_status::timeout) << "a frame with the monitor off";
    const int askedWhileOff = monitor.asked.load();
    EXPECT_GE(askedWhileOff, 2) << "the monitor was not asked again";
    EXPECT_LE(askedWhileOff, mostAsks(Clock::now() - start)) << "asked too often";
    monitor.off = false;
    EXPECT_EQ(frame.wait_for(kHangLimit), std::future_status::ready)
        << "no frame with the monitor on again";
}

TEST(X11DpmsGate, AStopEndsTheWaitAndEveryLaterOne) {
    StandInMonitor monitor;
    monitor.off = true;
    X11DpmsGate gate = monitor.gate();
    std::future<void> frame = std::async(std::launch::async, [&gate] { gate.awaitNextFrame(); });
    ASSERT_EQ(frame.wait_for(milliseconds(100)), std::future_status::timeout);
    gate.stop();
    EXPECT_EQ(frame.wait_for(kHangLimit), std::future_status::ready) << "the stop did not end it";
    const Clock::time_point later = Clock::now();
    gate.awaitNextFrame();
    EXPECT_LT(Clock::now() - later, X11DpmsGate::askInterval) << "a wait after the stop";
}

TEST(X11DpmsState, AServerWithoutDpmsReadsAsOn) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test needs an X display";
    X11DpmsState monitor(display);
    EXPECT_FALSE(monitor.off());
    EXPECT_FALSE(monitor.off());
}

} // namespace
