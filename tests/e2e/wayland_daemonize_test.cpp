// SPDX-License-Identifier: MIT
// -f over several outputs, on a compositor of the tests' own: the process started returns with
// exit 0 once every output's run has drawn, and the runs carry on until a key, still the
// children of one group's process.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/temp_config_home.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace {

using Layers = LayerShellCompositor::Layers;
using std::chrono::seconds;

// Hang detection only: how long a test waits before it calls a run stuck.
constexpr std::chrono::milliseconds kHangLimit = seconds(20);

pid_t parentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("PPid:", 0) == 0)
            return static_cast<pid_t>(std::stol(line.substr(5)));
    }
    return 0;
}

std::string programOf(pid_t pid) {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", failed).string();
}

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
    const pid_t firstRun = compositor.layersOn(0).client;
    const pid_t secondRun = compositor.layersOn(1).client;
    ASSERT_GT(firstRun, 0);
    ASSERT_GT(secondRun, 0);
    const pid_t group = parentOf(firstRun);
    EXPECT_EQ(parentOf(secondRun), group) << "the runs are not one group's";
    EXPECT_EQ(programOf(group), programOf(firstRun)) << "the runs' parent is not the saver";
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
