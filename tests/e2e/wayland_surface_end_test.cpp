// SPDX-License-Identifier: MIT
// The built saver full screen on a compositor of the tests' own, for the ends of a run that
// headless sway cannot bring about: the compositor closes the run's layer surface, or the output
// the run covers goes away. Either ends that output's run, which takes its surface away before it
// writes its settings back and exits 0 without a word, also when the surface is closed before it
// was ever configured; over two outputs the other output's run draws on until the saver is
// ended.
#include <gtest/gtest.h>

#include "e2e/large_store.h"
#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/process_children.h"
#include "support/temp_config_home.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using Layers = LayerShellCompositor::Layers;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Small, so that the software renderer's frames come quickly.
constexpr LayerShellCompositor::OutputSize kFirstSize{160, 120};
constexpr LayerShellCompositor::OutputSize kSecondSize{200, 150};
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};

enum class End { closed, outputRemoved };

const char* nameOf(End end) {
    return end == End::closed ? "closed" : "output removed";
}

void PrintTo(End end, std::ostream* out) {
    *out << nameOf(end);
}

void endOutput(LayerShellCompositor& compositor, std::size_t output, End end) {
    if (end == End::closed)
        compositor.closeLayerSurfaces(output);
    else
        compositor.removeOutput(output);
}

// The run's EGL has drawn the scene into a buffer of the compositor's.
bool hasDrawn(const Layers& layers) {
    return layers.pictures > 0;
}

// Every layer surface made on the output has been destroyed by the run: it unmapped.
bool allTakenAway(const Layers& layers) {
    return layers.made > 0 && layers.destroyed == layers.made;
}

// Waits until at most count are left; how many are.
std::size_t waitForChildren(pid_t parent, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (childrenOf(parent).size() > count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    return childrenOf(parent).size();
}

class WaylandSurfaceEnd : public ::testing::Test {
  protected:
    std::unique_ptr<SaverProcess> start(const LayerShellCompositor& compositor) {
        auto environment = compositor.clientEnvironment();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QUORVANE_PLATFORM"] = "wayland";
        return std::make_unique<SaverProcess>(std::vector<std::string>{"/s"}, environment);
    }

    static void expectCleanEnd(SaverProcess& saver) {
        ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                       << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "");
    }

    TempConfigHome config;
};

class WaylandSurfaceEndAlone : public WaylandSurfaceEnd,
                               public ::testing::WithParamInterface<End> {};

// The run takes its surface away before it writes its settings back, as on input: the store is
// large enough that the write-back takes a good part of a second.
TEST_P(WaylandSurfaceEndAlone, EndsTheRunOfTheOnlyOutputWithTheDesktopBackFirst) {
    config.writeStore(largeStore("REGEDIT4\n", 500000));
    const ino_t loaded = inodeOf(config.storeFile());
    LayerShellCompositor compositor({kFirstSize});
    ASSERT_TRUE(compositor.started());
    auto saver = start(compositor);
    ASSERT_TRUE(compositor.waitForLayers(0, hasDrawn, kHangLimit)) << saver->errorOutput();
    endOutput(compositor, 0, GetParam());
    ASSERT_TRUE(compositor.waitForLayers(0, allTakenAway, kHangLimit))
        << "the run kept its surface";
    // The store is written back by renaming a new file over it.
    EXPECT_EQ(inodeOf(config.storeFile()), loaded) << "the surface stayed until the write-back";
    expectCleanEnd(*saver);
    EXPECT_NE(inodeOf(config.storeFile()), loaded) << "the run wrote nothing back";
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandSurfaceEndAlone,
                         ::testing::Values(End::closed, End::outputRemoved));

TEST_F(WaylandSurfaceEnd, ASurfaceClosedBeforeItsFirstConfigureEndsTheRunQuietly) {
    LayerShellCompositor compositor({{kFirstSize.width, kFirstSize.height, true}});
    ASSERT_TRUE(compositor.started());
    auto saver = start(compositor);
    expectCleanEnd(*saver);
    EXPECT_EQ(compositor.layersOn(0).made, 1);
    EXPECT_EQ(compositor.layersOn(0).frames, 0) << "the run drew on a closed surface";
}

struct GroupCase {
    End end;
    std::size_t ended; // the output whose run ends
};

void PrintTo(const GroupCase& group, std::ostream* out) {
    *out << nameOf(group.end) << " on output " << group.ended;
}

class WaylandSurfaceEndInAGroup : public WaylandSurfaceEnd,
                                  public ::testing::WithParamInterface<GroupCase> {};

TEST_P(WaylandSurfaceEndInAGroup, EndsOnlyThatOutputsRun) {
    const std::size_t ended = GetParam().ended;
    const std::size_t other = 1 - ended;
    LayerShellCompositor compositor({kFirstSize, kSecondSize});
    ASSERT_TRUE(compositor.started());
    auto saver = start(compositor);
    ASSERT_TRUE(compositor.waitForLayers(0, hasDrawn, kHangLimit)) << saver->errorOutput();
    ASSERT_TRUE(compositor.waitForLayers(1, hasDrawn, kHangLimit)) << saver->errorOutput();
    ASSERT_EQ(childrenOf(saver->pid()).size(), 2U) << "not a run per output";
    endOutput(compositor, ended, GetParam().end);
    ASSERT_EQ(waitForChildren(saver->pid(), 1), 1U) << "runs of the group left once one has ended";
    const int framesBefore = compositor.layersOn(other).frames;
    compositor.waitForLayers(
        other,
        [framesBefore](const Layers& layers) {
            return layers.frames > framesBefore || layers.destroyed > 0;
        },
        kHangLimit);
    EXPECT_EQ(compositor.layersOn(other).destroyed, 0) << "the other output's run ended too";
    EXPECT_GT(compositor.layersOn(other).frames, framesBefore)
        << "the other output's run stopped drawing";
    EXPECT_TRUE(saver->running()) << saver->errorOutput();
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandSurfaceEndInAGroup,
                         ::testing::Values(GroupCase{End::closed, 1}, GroupCase{End::closed, 0},
                                           GroupCase{End::outputRemoved, 1},
                                           GroupCase{End::outputRemoved, 0}));

} // namespace
