// SPDX-License-Identifier: MIT
// The built saver full screen on a compositor of the tests' own that withholds its frame
// callbacks, as a compositor does for an output that is off or a surface that a lock covers:
// after its first frame the run draws nothing and uses next to no CPU, and a signal or a key still
// ends it at once; once the callbacks come again, so do the frames. --unpaced draws on.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/process_cpu.h"
#include "support/temp_config_home.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Layers = LayerShellCompositor::Layers;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr LayerShellCompositor::OutputSize kSize{160, 120};
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
// How long the run is watched while no callback comes.
constexpr milliseconds kWithheld = seconds(2);
// CPU time that counts as none over kWithheld: a frame of this size takes about a millisecond,
// and an unpaced run uses all of the two seconds.
constexpr double kIdleCpuSeconds = 0.1;
// The end that the run promises while it waits for a callback: its surface gone.
constexpr milliseconds kEndLimit{100};
// How long the end waits for the drawing thread before it leaves it: a run that takes longer to
// exit had its thread held in the wait for a callback.
constexpr milliseconds kThreadWait{250};

bool hasDrawn(const Layers& layers) {
    return layers.pictures > 0;
}

bool allTakenAway(const Layers& layers) {
    return layers.made > 0 && layers.destroyed == layers.made;
}

enum class End { signal, key };

void PrintTo(End end, std::ostream* out) {
    *out << (end == End::signal ? "SIGTERM" : "a key");
}

class WaylandFrameCallbacks : public ::testing::Test {
  protected:
    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments) {
        auto environment = compositor.clientEnvironment();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QUORVANE_PLATFORM"] = "wayland";
        return std::make_unique<SaverProcess>(arguments, environment);
    }

    // Starts the run with the callbacks withheld and waits for its first frame, which maps the
    // surface without waiting for one.
    std::unique_ptr<SaverProcess> startWithheld(const std::vector<std::string>& arguments) {
        compositor.answerFrameCallbacks(false);
        auto saver = start(arguments);
        EXPECT_TRUE(compositor.waitForLayers(0, hasDrawn, kHangLimit)) << saver->errorOutput();
        return saver;
    }

    LayerShellCompositor compositor{{kSize}};
    TempConfigHome config;
};

TEST_F(WaylandFrameCallbacks, NoCallbackNoFrameAndNoCpu) {
    ASSERT_TRUE(compositor.started());
    auto saver = startWithheld({"/s"});
    const int framesBefore = compositor.layersOn(0).frames;
    const std::optional<double> cpuBefore = processCpuSeconds(saver->pid());
    std::this_thread::sleep_for(kWithheld);
    const std::optional<double> cpuAfter = processCpuSeconds(saver->pid());
    EXPECT_EQ(compositor.layersOn(0).frames, framesBefore) << "frames drawn with no callback";
    ASSERT_TRUE(cpuBefore && cpuAfter);
    EXPECT_LT(*cpuAfter - *cpuBefore, kIdleCpuSeconds) << "CPU used while waiting";
    compositor.answerFrameCallbacks(true);
    EXPECT_TRUE(compositor.waitForLayers(
        0, [framesBefore](const Layers& layers) { return layers.frames > framesBefore + 10; },
        kHangLimit))
        << "the frames did not come back with the callbacks";
    saver->signal(SIGTERM);
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
}

class WaylandFrameCallbacksEnd : public WaylandFrameCallbacks,
                                 public ::testing::WithParamInterface<End> {};

// The end the user sees is the surface taken away, before the settings are written back.
TEST_P(WaylandFrameCallbacksEnd, EndsAtOnceWhileNoCallbackComes) {
    ASSERT_TRUE(compositor.started());
    auto saver = startWithheld({"/s"});
    // The run has had the time to reach its wait for the next callback.
    const int framesBefore = compositor.layersOn(0).frames;
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_EQ(compositor.layersOn(0).frames, framesBefore);
    const Clock::time_point sent = Clock::now();
    if (GetParam() == End::signal)
        saver->signal(SIGTERM);
    else
        compositor.pressKey();
    const bool takenAway = compositor.waitForLayers(0, allTakenAway, kHangLimit);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
    ASSERT_TRUE(takenAway) << "the run kept its surface";
    EXPECT_LE(took.count(), kEndLimit.count()) << "the surface went " << took.count() << " ms after";
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "the run did not end";
    const auto exited = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
    EXPECT_LT(exited.count(), kThreadWait.count())
        << "the drawing thread stayed in its wait: the run exited " << exited.count()
        << " ms after";
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
    EXPECT_EQ(saver->errorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandFrameCallbacksEnd, ::testing::Values(End::signal, End::key));

TEST_F(WaylandFrameCallbacks, UnpacedDrawsWithoutCallbacks) {
    ASSERT_TRUE(compositor.started());
    auto saver = startWithheld({"/s", "--unpaced"});
    const int framesBefore = compositor.layersOn(0).frames;
    EXPECT_TRUE(compositor.waitForLayers(
        0, [framesBefore](const Layers& layers) { return layers.frames > framesBefore + 10; },
        kHangLimit))
        << "an unpaced run waited for the callbacks";
    saver->signal(SIGTERM);
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
}

} // namespace
