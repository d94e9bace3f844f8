// SPDX-License-Identifier: MIT
// Runs that can have no OpenGL context: a server without GLX, a screen of depth 8, an InputOnly
// window handed to a preview, no thread to be had for the drawing. Each says on one line what
// failed, counts its frames all the same so that --frames ends it, and --screenshot then fails
// with "no frame was drawn".
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "platform/x11/x11_error_trap.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr std::chrono::seconds kHangLimit{20};

struct NoContextCase {
    const char* name;
    int depth;
    std::vector<std::string> serverArguments;
    const char* context; // QUORVANE_GL
    bool inputOnlyPreview;
    bool noThreads;      // as another user, with no process to spare
    const char* failure; // what the line names
};

class NoContextRun : public ::testing::TestWithParam<NoContextCase> {};

TEST_P(NoContextRun, SaysWhatFailedAndEndsAfterItsFrames) {
    const NoContextCase& c = GetParam();
    if (c.noThreads && geteuid() != 0)
        GTEST_SKIP() << "a process limit binds only another user: the tests must run as root";
    XvfbServer server(kScreenWidth, kScreenHeight, c.depth, c.serverArguments);
    ASSERT_TRUE(server.started());
    TempConfigHome config;
    const std::string shot = config.path() + "/shot.png";
    std::vector<std::string> arguments = {"/s", "--frames", "3", "--screenshot", shot};
    Display* display = nullptr;
    if (c.inputOnlyPreview) {
        display = x11OpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        XSetWindowAttributes attributes{};
        const Window inputOnly = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 200, 150,
                                               0, 0, InputOnly, CopyFromParent, 0, &attributes);
        XMapWindow(display, inputOnly);
        XSync(display, False);
        arguments = {"/p", std::to_string(inputOnly), "--frames", "3", "--screenshot", shot};
    }
    std::vector<std::string> launcher;
    if (c.noThreads) {
        // The settings folder must be the other user's to write.
        chmod(config.path().c_str(), 0777);
        launcher = {"setpriv",        "--reuid=65534", "--regid=65534",
                    "--clear-groups", "prlimit",       "--nproc=1"};
    }
    std::map<std::string, std::optional<std::string>> environment = {
        {"DISPLAY", server.display()},
        {"XDG_CONFIG_HOME", config.path()},
        {"QUORVANE_GL", c.context},
        {"XSCREENSAVER_WINDOW", std::nullopt}};
    if (c.noThreads) {
        // Under AddressSanitizer the leak check at the exit needs a thread of its own, which
        // this run has none to give; the later of two settings wins.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        environment["ASAN_OPTIONS"] =
            std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    }
    SaverProcess saver(arguments, environment, launcher);
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end after its frames";
    EXPECT_EQ(saver.exitCode(), 1) << saver.errorOutput();
    const std::string error = saver.errorOutput();
    EXPECT_NE(error.find(std::string("quorvane: ") + c.failure), std::string::npos) << error;
    EXPECT_NE(error.find("no frame was drawn"), std::string::npos) << error;
    struct stat unused {};
    EXPECT_NE(stat(shot.c_str(), &unused), 0) << "a screenshot of no frame was written";
    if (display != nullptr)
        XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoContextRun,
    ::testing::Values(
        NoContextCase{"NoGlx",
                      24,
                      {"-extension", "GLX"},
                      "glx",
                      false,
                      false,
                      "the display offers no OpenGL pixel format"},
        NoContextCase{
            "DepthEight", 8, {}, "glx", false, false, "the display offers no OpenGL pixel format"},
        NoContextCase{"DepthEightEgl",
                      8,
                      {},
                      "egl",
                      false,
                      false,
                      "the window has no device context: EGL cannot be started"},
        NoContextCase{"InputOnlyPreview", 24, {}, "glx", true, false, "pixel format"},
        NoContextCase{
            "NoThread", 24, {}, "glx", false, true, "the drawing thread could not be started"}),
    [](const ::testing::TestParamInfo<NoContextCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
