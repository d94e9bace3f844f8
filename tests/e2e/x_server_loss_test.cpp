// SPDX-License-Identifier: MIT
// The X server going away under a running saver, as a logout or a crash of the server does, at
// moments from its first frames on: full screen, --root and a preview each end with exit 1 and
// one line on stderr, never by a signal, and write their settings back. And at every moment of
// the start, from the first instant to the first frames, through GLX and through EGL: the
// driver's start on the preload's thread or the drawing thread included, exit 1 and one line.
// Xlib may print its own notice of a request it dropped beside that line; nothing else may be
// said.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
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
constexpr std::chrono::seconds kHangLimit{20};

enum class RunKind { fullScreen, root, preview };

struct LossCase {
    const char* name;
    RunKind kind;
    int signalNumber;
};

class XServerLoss : public ::testing::TestWithParam<LossCase> {};

// Keeps the number of a display whose server has ended from going to the next server that
// starts (another test's, with -displayfd) while the run still opens connections to it or holds
// the display's one-saver lock, by the lock file that servers look for; removed with the
// holder.
class DisplayNumberHeld {
  public:
    explicit DisplayNumberHeld(const std::string& display)
        : lock("/tmp/.X" + display.substr(1) + "-lock") {
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        held = fd >= 0;
        if (!held)
            return;
        // A server takes the number of a lock whose process is gone: this one's is the test's.
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
        [[maybe_unused]] const ssize_t written = write(fd, pid, static_cast<size_t>(length));
        close(fd);
    }
    ~DisplayNumberHeld() {
        if (held)
            unlink(lock.c_str());
    }
    DisplayNumberHeld(const DisplayNumberHeld&) = delete;
    DisplayNumberHeld& operator=(const DisplayNumberHeld&) = delete;

  private:
    std::string lock;
    bool held = false;
};

// A mapped window of the test's own for a preview to fill, on a connection that a lost server
// leaves quiet; 0 when it cannot be made.
Window previewParent(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// What libxcb says when a connection reaches another server that has taken the display's
// number in the moment before it was held (another test's, or on a shared machine another
// user's, which asks for authorisation), followed by an empty line.
constexpr const char* kOtherServersRefusal =
    "Authorization required, but no authorization protocol specified";

// Exit 1 and one line of ours, never a signal; the settings written back when the run says the
// connection was lost (a run that ended as its window opened had nothing to write).
void expectOrdinaryEnd(SaverProcess& saver, const TempConfigHome& config) {
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run outlived its X server";
    EXPECT_EQ(saver.termSignal(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.exitCode(), 1) << saver.errorOutput();
    const std::string error = saver.errorOutput();
    int ours = 0;
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("quorvane: ", 0) == 0)
            ++ours;
        else if (!line.empty() && line != kOtherServersRefusal)
            EXPECT_EQ(line.rfind("Xlib: ", 0), 0u) << error;
    }
    EXPECT_EQ(ours, 1) << error;
    if (error.find("was lost") != std::string::npos) {
        EXPECT_TRUE(config.readStore().has_value()) << "the settings were not written back";
    }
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
