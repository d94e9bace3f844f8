// SPDX-License-Identifier: MIT
// A saver run never loads the widget toolkit: the libraries mapped into a running /s process,
// read from /proc/PID/maps once its window is up and OpenGL's driver is loaded, hold no Qt
// library.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

constexpr int ScreenWidth = 160;
constexpr int ScreenHeight = 120;
// Hang detection only: how long the test waits for the run to draw and to end.
constexpr std::chrono::seconds RunLimit{30};

// The process's maps once OpenGL's driver is in them, so that the run has reached its drawing;
// what was read last when it never came.
std::string mapsWhileDrawing(SaverProcess& saver) {
    const std::string path = "/proc/" + std::to_string(saver.pid()) + "/maps";
    const auto limit = std::chrono::steady_clock::now() + RunLimit;
    std::string maps;
    while (std::chrono::steady_clock::now() < limit && saver.running()) {
        maps = readFileBytes(path);
        if (maps.find("_dri.so") != std::string::npos ||
            maps.find("libgallium") != std::string::npos)
            return maps;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return maps;
}

TEST(SaverLoadsNoQt, ARunningSaverHasNoQtLibraryMapped) {
    XvfbServer server{ScreenWidth, ScreenHeight};
    ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
    TempConfigHome config;
    SaverProcess saver({"/s"},
                       {{"DISPLAY", server.display()}, {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_TRUE(saver.started());
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window shown = waitForFullScreenSaver(display, RunLimit);
    XCloseDisplay(display);
    ASSERT_NE(shown, 0u) << saver.errorOutput();
    const std::string maps = mapsWhileDrawing(saver);
    ASSERT_NE(maps.find("libGL"), std::string::npos) << "the run never drew:\n" << maps;
    EXPECT_EQ(maps.find("libQt"), std::string::npos) << maps;
    saver.signal(SIGTERM);
    ASSERT_TRUE(saver.waitForExit(RunLimit));
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
}

} // namespace
