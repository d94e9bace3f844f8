// SPDX-License-Identifier: MIT
// --desktop FILE in place of the grab, through each way of drawing: every preset's seeded run,
// trails off and on, draws the same frame byte for byte through X11 with GLX, X11 with EGL (on an
// Xvfb whose root shows another picture) and the headless window system, given the same picture
// file of another size than the screen's.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/desktop_look_file.h"
#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
// The picture is larger than the screen, and of another shape, so that it is stretched.
constexpr int kPictureWidth = 500;
constexpr int kPictureHeight = 300;
constexpr std::chrono::seconds kHangLimit{60};

using Environment = std::map<std::string, std::optional<std::string>>;

class DesktopFileRuns : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, kScreenWidth, kScreenHeight));
        ASSERT_TRUE(writeDesktopLookFile(picture, kPictureWidth, kPictureHeight));
    }

    // The PNG bytes of the last frame of the seeded run through the window system and context.
    std::string lastFrame(const std::string& name, const std::string& platform,
                          const std::string& context) {
        const auto [preset, trails] = GetParam();
        const std::string shot = config.path() + "/" + name + ".png";
        std::vector<std::string> arguments = {"/s",       "--preset",  preset,
                                              trails ? "--trails" : "--no-trails",
                                              "--seed",   "3",         "--frames",
                                              "40",       "--desktop", picture,
                                              "--screenshot", shot};
        if (platform == "headless")
            arguments.insert(arguments.end(), {"--geometry", std::to_string(kScreenWidth) + "x" +
                                                                 std::to_string(kScreenHeight)});
        Environment environment = {{"XDG_CONFIG_HOME", config.path()},
                                   {"QUORVANE_PLATFORM", platform},
                                   {"QUORVANE_GL", context},
                                   {"XSCREENSAVER_WINDOW", std::nullopt}};
        if (platform == "headless")
            environment["DISPLAY"] = std::nullopt;
        else
            environment["DISPLAY"] = server.display();
        SaverProcess saver(arguments, environment);
        EXPECT_TRUE(saver.waitForExit(kHangLimit)) << name;
        EXPECT_EQ(saver.exitCode(), 0) << name << ": " << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "") << name;
        return readFileBytes(shot);
    }

    XvfbServer server{kScreenWidth, kScreenHeight};
    TempConfigHome config;
    const std::string picture = config.path() + "/desktop.png";
};

TEST_P(DesktopFileRuns, DrawTheSameFrameThroughEveryWayOfDrawing) {
    const std::string glx = lastFrame("glx", "x11", "glx");
    ASSERT_FALSE(glx.empty());
    EXPECT_EQ(lastFrame("egl", "x11", "egl"), glx) << "X11 with EGL";
    EXPECT_EQ(lastFrame("headless", "headless", ""), glx) << "headless";
}

INSTANTIATE_TEST_SUITE_P(
    Presets, DesktopFileRuns,
    ::testing::Combine(::testing::Values("Defaults", "Explode1", "Explode2", "Explode3",
                                         "Explode4", "Wave1", "Wave2", "Wave3", "Wave4"),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<DesktopFileRuns::ParamType>& testCase) {
        return std::string(std::get<0>(testCase.param)) +
               (std::get<1>(testCase.param) ? "Trails" : "NoTrails");
    });

} // namespace
