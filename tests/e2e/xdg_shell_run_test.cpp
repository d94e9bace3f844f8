// SPDX-License-Identifier: MIT
// The built saver on a compositor with xdg-shell and no layer-shell (Weston's headless back end,
// as GNOME, cage and Weston itself are): --window runs there as a Wayland window, with no X
// display to fall back on; a full-screen run says in one line that the compositor cannot show a
// screen saver over other windows and that --window works there, and with an X display (the
// XWayland of such a session) it runs full screen there, as before.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/temp_config_home.h"
#include "support/weston_server.h"
#include "support/xvfb_server.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr std::chrono::seconds kHangLimit{30};
constexpr int kWidth = 640;
constexpr int kHeight = 480;

class XdgShellRun : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(weston.started()) << weston.failure(); }

    std::map<std::string, std::optional<std::string>> environment() const {
        auto variables = weston.clientEnvironment();
        variables["XDG_CONFIG_HOME"] = config.path();
        variables["QUORVANE_PLATFORM"] = std::nullopt;
        return variables;
    }

    WestonServer weston{kWidth, kHeight};
    TempConfigHome config;
};

TEST_F(XdgShellRun, AWindowOfItsOwnDrawsThere) {
    TemporaryFile shot(".png");
    SaverProcess saver({"--window", "--frames", "20", "--screenshot", shot.path()}, environment());
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
    RgbPicture frame;
    ASSERT_TRUE(pictureLoadFile(shot.path(), frame)) << shot.path();
    EXPECT_FALSE(frame.uniform()) << "nothing drawn";
}

TEST_F(XdgShellRun, FullScreenIsOneLineNamingTheWindow) {
    for (const char* platform : {"", "wayland"}) {
        SCOPED_TRACE(platform);
        auto variables = environment();
        if (*platform != '\0')
            variables["QUORVANE_PLATFORM"] = platform;
        SaverProcess saver({"/s"}, variables);
        ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 1);
        const std::string printed = saver.errorOutput();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("cannot show a screen saver over other windows"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find("--window"), std::string::npos) << printed;
    }
}

TEST_F(XdgShellRun, FullScreenRunsInTheSessionsXServer) {
    XvfbServer xwayland{320, 240};
    ASSERT_TRUE(xwayland.started());
    auto variables = environment();
    variables["DISPLAY"] = xwayland.display();
    SaverProcess saver({"/s", "--frames", "5"}, variables);
    ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
}

} // namespace
