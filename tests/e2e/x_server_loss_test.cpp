// SPDX-License-Identifier: MIT
// The X server going away under a running saver, as a logout or a crash of the server does, at
// moments from its first frames on: full screen, --root and a preview each end with exit 1 and
// one line on stderr, never by a signal, and write their settings back (the start itself:
// x_server_loss_at_start_test.cpp). Xlib may print its own notice of a request it dropped beside that line; nothing else may be
// said.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/server_loss_end.h"
#include "platform/x11/x11_error_trap.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kRuns = 20;
// The first frame comes about a quarter of a second after the start.
constexpr std::chrono::milliseconds kFirstMoment{400};
constexpr std::chrono::milliseconds kMomentStep{40};

enum class RunKind { fullScreen, root, preview };

struct LossCase {
    const char* name;
    RunKind kind;
    int signalNumber;
};

class XServerLoss : public ::testing::TestWithParam<LossCase> {};


// A mapped window of the test's own for a preview to fill, on a connection that a lost server
// leaves quiet; 0 when it cannot be made.
Window previewParent(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

TEST_P(XServerLoss, EndsTheRunWithExitOneAndOneLine) {
    const LossCase& lossCase = GetParam();
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        XvfbServer server(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(server.started());
        TempConfigHome config;
        std::vector<std::string> arguments = {"/s"};
        Display* display = nullptr;
        if (lossCase.kind == RunKind::root) {
            arguments = {"--root"};
        } else if (lossCase.kind == RunKind::preview) {
            display = x11OpenDisplay(server.display().c_str());
            ASSERT_NE(display, nullptr);
            arguments = {"/p", std::to_string(previewParent(display))};
        }
        SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
        ASSERT_TRUE(saver.started());
        std::this_thread::sleep_for(kFirstMoment + run * kMomentStep);
        server.stop(lossCase.signalNumber);
        const DisplayNumberHeld held(server.display());
        expectOrdinaryEnd(saver, config);
        if (display != nullptr)
            XCloseDisplay(display);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, XServerLoss,
    ::testing::Values(LossCase{"FullScreen", RunKind::fullScreen, SIGTERM},
                      LossCase{"FullScreenKilled", RunKind::fullScreen, SIGKILL},
                      LossCase{"Root", RunKind::root, SIGTERM},
                      LossCase{"Preview", RunKind::preview, SIGTERM}),
    [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.name); });

} // namespace
