// SPDX-License-Identifier: MIT
// The run's GL context back end, chosen by QUORVANE_GL: every preset's seeded run draws the same
// frames, byte for byte, through GLX and through EGL, in a window of its own and full screen; a
// name that is not a back end, a window system the program does not have, or one forced that
// cannot start, ends the run before it starts with one line on stderr.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr std::chrono::seconds kHangLimit{30};

class GlContextRuns : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(showQuadrantPicture(server, kScreenWidth, kScreenHeight)); }

    // The PNG bytes of the last frame of a seeded run with these arguments through context.
    std::string lastFrame(const std::string& context, std::vector<std::string> arguments) {
        const std::string shot = config.path() + "/" + context + ".png";
        arguments.insert(arguments.end(), {"--seed", "11", "--frames", "16", "--screenshot", shot});
        SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"QUORVANE_GL", context},
                                       {"QUORVANE_PLATFORM", std::nullopt},
                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
        EXPECT_TRUE(saver.waitForExit(kHangLimit)) << context;
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "");
        return readFileBytes(shot);
    }

    XvfbServer server{kScreenWidth, kScreenHeight};
    TempConfigHome config;
};

TEST_F(GlContextRuns, EveryPresetDrawsTheSameFramesThroughGlxAndEgl) {
    const char* const presets[] = {"Defaults", "Explode1", "Explode2", "Explode3", "Explode4",
                                   "Wave1",    "Wave2",    "Wave3",    "Wave4"};
    for (const char* preset : presets) {
        for (const char* mode : {"/s", "--window"}) {
            SCOPED_TRACE(std::string(preset) + " " + mode);
            const std::string glx = lastFrame("glx", {mode, "--preset", preset});
            const std::string egl = lastFrame("egl", {mode, "--preset", preset});
            ASSERT_FALSE(glx.empty());
            RgbPicture frame;
            ASSERT_TRUE(pictureLoadFile(config.path() + "/glx.png", frame));
            EXPECT_EQ(frame.width, kScreenWidth);
            EXPECT_EQ(glx, egl);
        }
    }
}

TEST_F(GlContextRuns, AnUnknownBackEndEndsTheRunWithOneLine) {
    struct Case {
        const char* variable;
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {"QUORVANE_GL", "wgl", "QUORVANE_GL=\"wgl\""},
        {"QUORVANE_GL", "GLX", "QUORVANE_GL=\"GLX\""},
        {"QUORVANE_PLATFORM", "wayland", "Wayland compositor \"quorvane-no-compositor\""},
        {"QUORVANE_PLATFORM", "windows", "QUORVANE_PLATFORM=\"windows\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::map<std::string, std::optional<std::string>> environment = {
            {"DISPLAY", server.display()},
            {"XDG_CONFIG_HOME", config.path()},
            {"QUORVANE_GL", std::nullopt},
            {"QUORVANE_PLATFORM", std::nullopt},
            {"WAYLAND_DISPLAY", "quorvane-no-compositor"}};
        environment[c.variable] = c.value;
        SaverProcess saver({"/s", "--frames", "1"}, environment);
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 1);
        const std::string error = saver.errorOutput();
        EXPECT_EQ(error.rfind("quorvane: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
        EXPECT_FALSE(config.readStore().has_value()) << "the run started";
    }
    SaverProcess forcedX11({"/s", "--frames", "1"}, {{"DISPLAY", server.display()},
                                                     {"XDG_CONFIG_HOME", config.path()},
                                                     {"QUORVANE_PLATFORM", "x11"}});
    ASSERT_TRUE(forcedX11.waitForExit(kHangLimit));
    EXPECT_EQ(forcedX11.exitCode(), 0) << forcedX11.errorOutput();
}

} // namespace
