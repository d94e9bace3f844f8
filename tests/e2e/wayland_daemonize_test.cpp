// SPDX-License-Identifier: MIT
// -f over several outputs, on a compositor of the tests' own: the process started returns with
// exit 0 once every output's run has drawn, and the runs carry on by themselves until a key.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/temp_config_home.h"

#include <chrono>
#include <cstddef>

namespace {

using Layers = LayerShellCompositor::Layers;
using std::chrono::seconds;

// Hang detection only: how long a test waits before it calls a run stuck.
constexpr std::chrono::milliseconds kHangLimit = seconds(20);

TEST(WaylandDaemonize, ReturnsOnceEveryOutputsRunShowsAndLeavesThemRunning) {
    LayerShellCompositor compositor({{160, 120}, {200, 150}});
    ASSERT_TRUE(compositor.started());
    TempConfigHome config;
    auto environment = compositor.clientEnvironment();
    environment["XDG_CONFIG_HOME"] = config.path();
    environment["QUORVANE_PLATFORM"] = "wayland";
    SaverProcess started({"/s", "-f"}, environment);
    ASSERT_TRUE(started.waitForExit(kHangLimit)) << "-f did not return";
    EXPECT_EQ(started.exitCode(), 0) << started.errorOutput();
    int framesThen[2] = {};
    for (std::size_t output = 0; output < 2; ++output) {
        const Layers layers = compositor.layersOn(output);
        EXPECT_GT(layers.pictures, 0) << "returned before output " << output << " showed";
        framesThen[output] = layers.frames;
    }
    for (std::size_t output = 0; output < 2; ++output) {
        const int before = framesThen[output];
        EXPECT_TRUE(compositor.waitForLayers(
            output, [before](const Layers& layers) { return layers.frames > before + 5; },
            kHangLimit))
            << "output " << output << "'s run did not carry on";
    }
    compositor.pressKey();
    for (std::size_t output = 0; output < 2; ++output)
        EXPECT_TRUE(compositor.waitForLayers(
            output,
            [](const Layers& layers) { return layers.made > 0 && layers.destroyed == layers.made; },
            kHangLimit))
            << "output " << output << "'s run did not end on a key";
}

} // namespace
