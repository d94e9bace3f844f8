// SPDX-License-Identifier: MIT
// The frame-rate cap of --max-fps on a clock of the test's own: the moments the drawing thread
// is told to sleep until before each swap, for frames that take no time, a part of the period
// or longer than it, and after one long stall. No real time passes but in the last test, which
// draws for a second as fast as it can after the run has begun to end.
#include "host/pacing/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::nanoseconds;

// A drawing thread whose every frame takes drawTime, capped at maxFps; the frame at stallAt
// (counting from 0; -1 for none) takes stallTime instead. Returns when each frame was shown.
std::vector<Clock::time_point> showFrames(unsigned long maxFps, nanoseconds drawTime, int frames,
                                          int stallAt = -1, nanoseconds stallTime = {}) {
    const Clock::time_point start{};
    Clock::time_point now = start;
    Clock::time_point lastDue = Clock::time_point::min(); // as framePacingStart sets it
    std::vector<Clock::time_point> shown;
    for (int frame = 0; frame < frames; ++frame) {
        now += frame == stallAt ? stallTime : drawTime;
        // The thread sleeps until the moment the cap gives, or not at all when it has passed.
        now = std::max(now, framePacingSwapDue(lastDue, now, maxFps));
        shown.push_back(now);
    }
    return shown;
}

double framesPerSecond(const std::vector<Clock::time_point>& shown, std::size_t from,
                       std::size_t to) {
    return static_cast<double>(to - from) / duration<double>(shown[to] - shown[from]).count();
}

struct CapCase {
    const char* name;
    unsigned long maxFps;
    double drawPeriods; // how long a frame takes to draw, in periods of the cap
    double expectedFps;
};

void PrintTo(const CapCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const CapCase capCases[] = {
    {"instant_frames_at_the_cap", 30, 0.0, 30.0},
    {"quick_frames_at_the_cap", 60, 0.5, 60.0},
    {"nearly_a_period_at_the_cap", 1000, 0.99, 1000.0},
    {"one_frame_a_second", 1, 0.0, 1.0},
    {"frames_slower_than_the_cap_keep_their_own_rate", 30, 1.5, 20.0},
    {"frames_just_slower_than_the_cap", 100, 1.01, 100.0 / 1.01},
};

class FramePacingCap : public testing::TestWithParam<CapCase> {};

TEST_P(FramePacingCap, HoldsTheRateToTheCap) {
    const CapCase& testCase = GetParam();
    const duration<double> period(1.0 / static_cast<double>(testCase.maxFps));
    const auto drawTime = std::chrono::duration_cast<nanoseconds>(period * testCase.drawPeriods);
    const std::vector<Clock::time_point> shown = showFrames(testCase.maxFps, drawTime, 301);
    EXPECT_NEAR(framesPerSecond(shown, 1, 300), testCase.expectedFps, testCase.expectedFps * 1e-3);
}

std::string capCaseName(const testing::TestParamInfo<CapCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FramePacingCap, testing::ValuesIn(capCases), capCaseName);

TEST(FramePacingCapStall, FramesAfterAStallDoNotCatchUp) {
    const std::vector<Clock::time_point> shown =
        showFrames(30, nanoseconds{0}, 100, 40, std::chrono::seconds(2));
    // Sixty frames were late by the stall; the thirty after it still take a second.
    EXPECT_NEAR(framesPerSecond(shown, 40, 70), 30.0, 0.03);
    EXPECT_NEAR(framesPerSecond(shown, 1, 39), 30.0, 0.03);
}

TEST(FramePacingEnd, FramesDrawnWhileTheRunEndsPrintNoRate) {
    RunPacing options;
    options.maxFramesPerSecond = 20;
    options.logFramesPerSecond = true;
    framePacingStart(options);
    framePacingHoldSwap();
    framePacingAfterSwap(); // the first frame starts the clock
    framePacingStop();
    testing::internal::CaptureStderr();
    const auto until = Clock::now() + std::chrono::milliseconds(1100);
    int frames = 0;
    while (Clock::now() < until) {
        framePacingHoldSwap(); // the cap no longer holds a frame back
        framePacingAfterSwap();
        ++frames;
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_GT(frames, 40);
    EXPECT_EQ(printed, "");
}

} // namespace
