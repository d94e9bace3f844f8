// SPDX-License-Identifier: MIT
// The X server going away at every moment of a run's start, from the first instant to the first
// frames, through GLX and through EGL: the window's opening, the driver's start on the preload's
// thread and the drawing thread's first calls included, each run ends with exit 1 and one line,
// never by a signal. Alone on the machine's tests: a run that starts opens connections to the
// display's number after its server has gone, which another test's server could take.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/server_loss_end.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct StartLossCase {
    const char* contextKind; // QUORVANE_GL
    int firstMoment;         // milliseconds after the start
};

class XServerLossAtStart : public ::testing::TestWithParam<StartLossCase> {};

// The window, the preload's helper and the drawing thread's start all fall in the first 400 ms;
// a run per 25 ms step of the case's 50 ms, so that the moments fall on every part of it
// whatever the machine's speed.
constexpr int kStartCaseSpan = 50;
constexpr int kStartMomentStep = 25;


TEST_P(XServerLossAtStart, EndsTheRunWithExitOneAndOneLine) {
    const StartLossCase& lossCase = GetParam();
    for (int moment = lossCase.firstMoment; moment < lossCase.firstMoment + kStartCaseSpan;
         moment += kStartMomentStep) {
        SCOPED_TRACE("killed " + std::to_string(moment) + " ms after the start");
        XvfbServer server(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(server.started());
        TempConfigHome config;
        SaverProcess saver({"/s"}, {{"DISPLAY", server.display()},
                                    {"XDG_CONFIG_HOME", config.path()},
                                    {"QUORVANE_GL", std::string(lossCase.contextKind)},
                                    {"XSCREENSAVER_WINDOW", std::nullopt}});
        ASSERT_TRUE(saver.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(moment));
        server.stop(SIGTERM);
        const DisplayNumberHeld held(server.display());
        expectOrdinaryEnd(saver, config);
    }
}

std::vector<StartLossCase> startLossCases() {
    std::vector<StartLossCase> cases;
    for (const char* kind : {"glx", "egl"}) {
        for (int moment = 0; moment < 400; moment += kStartCaseSpan)
            cases.push_back(StartLossCase{kind, moment});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, XServerLossAtStart, ::testing::ValuesIn(startLossCases()),
    [](const ::testing::TestParamInfo<StartLossCase>& param) {
        return std::string(param.param.contextKind) + "From" +
               std::to_string(param.param.firstMoment) + "ms";
    });

} // namespace
