// SPDX-License-Identifier: MIT
// The whole program waiting for a desktop portal that never answers, on a compositor with no copy
// of its outputs: SIGTERM, SIGINT and SIGHUP each end the wait and the run at once (the portal's
// own limit is 20 s), with exit 0, nothing said, and the settings written back.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/portal_bus.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kHangLimit{20000};
constexpr milliseconds kPollStep{10};
// An end at once, with room for a loaded machine; well within the portal's 20 s.
constexpr milliseconds kEndLimit{1000};

class PortalWaitEnd : public ::testing::TestWithParam<int> {};

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST_P(PortalWaitEnd, ASignalEndsTheWaitAndTheRun) {
    LayerShellCompositor compositor({{160, 120}});
    ASSERT_TRUE(compositor.started());
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    const TempFolder folder("quorvane-portal-wait");
    const std::string called = folder.path() + "/called";
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN, {"--answer", "never", "--calls", called}))
        << bus.failure();
    TempConfigHome config;
    auto environment = compositor.clientEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    environment["XDG_CONFIG_HOME"] = config.path();
    environment["QUORVANE_PLATFORM"] = std::nullopt;
    SaverProcess saver({"/s"}, environment);
    ASSERT_TRUE(saver.started());
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (!exists(called) && saver.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    ASSERT_TRUE(exists(called)) << "the run never asked the portal: " << saver.errorOutput();
    const auto signalled = std::chrono::steady_clock::now();
    saver.signal(GetParam());
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
    const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() -
                                                               signalled);
    EXPECT_LT(took, kEndLimit) << "the run ended " << took.count() << " ms after the signal";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
    EXPECT_TRUE(config.readStore().has_value()) << "the settings were not written back";
}

INSTANTIATE_TEST_SUITE_P(Signals, PortalWaitEnd, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

} // namespace
