// SPDX-License-Identifier: MIT
// A Wayland socket that accepts the connection and never answers, as a stopped compositor's
// does: the run says so in one line and exits 1 about a second later; SIGTERM, SIGINT or SIGHUP
// during that wait end it at once with nothing said. And the connection's own faults as one
// line each: a socket path too long for a socket, another user's compositor.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/unix_listener.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kHangLimit{20000};
// About the run's second for the first answer, with room for a loaded machine.
constexpr milliseconds kSilenceLimit{5000};
// At once, with room for a loaded machine; well before the run's second is up.
constexpr milliseconds kSignalLimit{900};

int lines(const std::string& text) {
    int count = 0;
    for (const char c : text)
        count += c == '\n';
    return count;
}

class SilentCompositor : public ::testing::Test {
  protected:
    void SetUp() override {
        chmod(runtime.path().c_str(), 0700);
        listener = listenOnUnixSocket(socket);
        ASSERT_GE(listener, 0);
    }
    void TearDown() override {
        if (accepted >= 0)
            close(accepted);
        if (listener >= 0)
            close(listener);
    }

    std::unique_ptr<SaverProcess> start(const std::string& display,
                                        const std::vector<std::string>& launcher = {}) {
        return std::make_unique<SaverProcess>(
            std::vector<std::string>{"/s"},
            std::map<std::string, std::optional<std::string>>{
                {"WAYLAND_DISPLAY", display},
                {"XDG_RUNTIME_DIR", runtime.path()},
                {"XDG_CONFIG_HOME", config.path()},
                {"DISPLAY", std::nullopt},
                {"QUORVANE_PLATFORM", std::nullopt}},
            launcher);
    }

    // Waits for the run's connection and takes it, reading nothing from it.
    bool connected() {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(kHangLimit.count())) != 1)
            return false;
        accepted = accept(listener, nullptr, nullptr);
        return accepted >= 0;
    }

    TempFolder runtime{"quorvane-silent"};
    const std::string socket = runtime.path() + "/wayland-silent";
    TempConfigHome config;
    int listener = -1;
    int accepted = -1;
};

TEST_F(SilentCompositor, IsOneLineAndExitOneAboutASecondLater) {
    const auto started = std::chrono::steady_clock::now();
    auto saver = start(socket);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "the run waits for ever";
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LT(took, kSilenceLimit);
    EXPECT_EQ(saver->exitCode(), 1);
    EXPECT_EQ(lines(saver->errorOutput()), 1) << saver->errorOutput();
    EXPECT_NE(saver->errorOutput().find("did not answer within a second"), std::string::npos)
        << saver->errorOutput();
}

class SilentCompositorSignal : public SilentCompositor,
                               public ::testing::WithParamInterface<int> {};

TEST_P(SilentCompositorSignal, EndsTheWaitAtOnceWithNothingSaid) {
    auto saver = start(socket);
    ASSERT_TRUE(connected());
    const auto signalled = std::chrono::steady_clock::now();
    saver->signal(GetParam());
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "the run waits for ever";
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - signalled);
    EXPECT_LT(took, kSignalLimit) << "the run ended " << took.count() << " ms after the signal";
    EXPECT_EQ(saver->termSignal(), 0);
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
    EXPECT_EQ(saver->errorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SilentCompositorSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

TEST_F(SilentCompositor, ASocketPathTooLongIsOneLine) {
    auto saver = start("/" + std::string(10000, 'w'));
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 1);
    EXPECT_EQ(lines(saver->errorOutput()), 1) << saver->errorOutput();
    EXPECT_NE(saver->errorOutput().find("longer than a socket's path can be"), std::string::npos)
        << saver->errorOutput();
}

TEST_F(SilentCompositor, AnotherUsersCompositorIsSaidAsSuch) {
    if (geteuid() != 0)
        GTEST_SKIP() << "running the saver as another user needs root; CI runs the tests as root";
    auto saver = start(socket, {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 1);
    EXPECT_EQ(lines(saver->errorOutput()), 1) << saver->errorOutput();
    EXPECT_NE(saver->errorOutput().find("Permission denied"), std::string::npos)
        << saver->errorOutput();
}

} // namespace
