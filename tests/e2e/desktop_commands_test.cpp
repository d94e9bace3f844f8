// SPDX-License-Identifier: MIT
// The saver's desktop options run end to end in a private Xvfb: the frame pacing and the frame
// rate display change nothing of a frame but the rate's corner, --fps reports once a second,
// a pause never holds up the end of a run, and --register-xscreensaver edits ~/.xscreensaver,
// writes one on a fresh account and refuses what is not a regular file, and
// --unregister-xscreensaver undoes its edit.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "e2e/x11_watch.h"
#include "host/desktop/picture_file.h"
#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds RunLimit = seconds(60);
// The frame-rate box: at most this far from the bottom-left corner.
constexpr int RateBoxWidth = 110;
constexpr int RateBoxHeight = 30;

class DesktopCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        config.writeStore(kStillWallStore);
    }
    std::map<std::string, std::optional<std::string>> environment() const {
        return {
            {"DISPLAY", server.display()}, {"HOME", home}, {"XSCREENSAVER_WINDOW", std::nullopt}};
    }
    // The one frame of a run of the saver with options.
    RgbPicture firstFrame(std::vector<std::string> options) {
        const std::string shot = home + "/frame.png";
        std::remove(shot.c_str());
        options.insert(options.begin(), {"/s", "--frames", "1", "--screenshot", shot});
        SaverProcess saver(options, environment());
        EXPECT_TRUE(saver.waitForExit(RunLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        RgbPicture frame;
        EXPECT_TRUE(pictureLoadFile(shot, frame));
        return frame;
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    TempConfigHome config;
    TempFolder temp{"quorvane-desktop"};
    const std::string home = temp.path();
};

TEST_F(DesktopCommands, PacingChangesNothingOfAFrame) {
    const RgbPicture plain = firstFrame({});
    ASSERT_EQ(plain.width, ScreenWidth);
    const RgbPicture paced = firstFrame({"--delay", "20000", "--max-fps", "30"});
    EXPECT_EQ(paced.rgb, plain.rgb);
}

TEST_F(DesktopCommands, TheRateIsDrawnInItsCornerAndNowhereElse) {
    const RgbPicture plain = firstFrame({});
    const RgbPicture shown = firstFrame({"--fps"});
    ASSERT_EQ(shown.rgb.size(), plain.rgb.size());
    int changedInCorner = 0;
    int whiteInCorner = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const size_t at = (static_cast<size_t>(y) * ScreenWidth + x) * 3;
            const bool changed = shown.rgb[at] != plain.rgb[at] ||
                                 shown.rgb[at + 1] != plain.rgb[at + 1] ||
                                 shown.rgb[at + 2] != plain.rgb[at + 2];
            const bool inCorner = x < RateBoxWidth && y >= ScreenHeight - RateBoxHeight;
            ASSERT_TRUE(!changed || inCorner) << "changed at " << x << "," << y;
            changedInCorner += changed;
            whiteInCorner += inCorner && shown.rgb[at] == 255 && shown.rgb[at + 1] == 255 &&
                             shown.rgb[at + 2] == 255;
        }
    }
    EXPECT_GT(changedInCorner, 0);
    EXPECT_GT(whiteInCorner, 20) << "the text of the rate";
}

TEST_F(DesktopCommands, TheRateIsPrintedEachSecondAndKeepsToTheCap) {
    constexpr int Cap = 20;
    // 40 frames at 20 a second last two seconds at least, whatever the machine.
    SaverProcess saver({"/s", "--fps-log", "--max-fps", std::to_string(Cap), "--frames", "40"},
                       environment());
    ASSERT_TRUE(saver.waitForExit(RunLimit));
    EXPECT_EQ(saver.exitCode(), 0);
    const std::string printed = saver.errorOutput();
    const std::regex line(R"re(quorvane: ([0-9]+\.[0-9]) fps\n)re");
    int lines = 0;
    for (std::sregex_iterator at(printed.begin(), printed.end(), line), end; at != end; ++at) {
        ++lines;
        // A frame late by less than a period lets the next one come early, so a second holds
        // at most two frames more than the cap.
        EXPECT_LE(std::stod((*at)[1]), Cap + 2.0) << printed;
    }
    EXPECT_GE(lines, 1) << printed;
}

TEST_F(DesktopCommands, APauseDoesNotHoldUpTheEnd) {
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    SaverProcess saver({"/s", "--delay", "10000000"}, environment());
    EXPECT_NE(waitForFullScreenSaver(display, RunLimit), 0u) << saver.errorOutput();
    saver.signal(SIGTERM);
    // Far less than the pause: the run must not sleep it out.
    EXPECT_TRUE(saver.waitForExit(seconds(5))) << "the run waited for its pause";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    XCloseDisplay(display);
}

TEST_F(DesktopCommands, RegisterAddsTheHackOnceAndSaysSo) {
    const std::string file = home + "/.xscreensaver";
    const std::string before = "timeout:\t0:10:00\n"
                               "programs:\t\t\\\n"
                               "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                               "- GL: \t\t\tsproingies --root\t\t    \\n\n"
                               "\n"
                               "pointerHysteresis:\t10\n";
    std::ofstream(file) << before;
    SaverProcess first({"--register-xscreensaver"}, environment());
    ASSERT_TRUE(first.waitForExit(RunLimit));
    EXPECT_EQ(first.exitCode(), 0) << first.errorOutput();
    const std::string after = readFileBytes(file);
    EXPECT_NE(after.find("  GL: \"Quorvane\" quorvane --root"), std::string::npos) << after;
    EXPECT_EQ(after.substr(0, 20), before.substr(0, 20));
    EXPECT_EQ(after.substr(after.size() - 22), before.substr(before.size() - 22));

    SaverProcess second({"--register-xscreensaver"}, environment());
    ASSERT_TRUE(second.waitForExit(RunLimit));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_NE(second.standardOutput().find("already"), std::string::npos);
    EXPECT_EQ(readFileBytes(file), after);
}

// The way back: the command takes out what registering added, the file is then byte for byte
// what it was, and a second run has nothing to do.
TEST_F(DesktopCommands, UnregisterGivesBackTheFileAsItWas) {
    const std::string file = home + "/.xscreensaver";
    const std::string before = "timeout:\t0:10:00\n"
                               "programs:\t\t\\\n"
                               "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                               "- GL: \t\t\tsproingies --root\n"
                               "\n"
                               "pointerHysteresis:\t10\n";
    std::ofstream(file) << before;
    SaverProcess registering({"--register-xscreensaver"}, environment());
    ASSERT_TRUE(registering.waitForExit(RunLimit));
    ASSERT_EQ(registering.exitCode(), 0) << registering.errorOutput();
    ASSERT_NE(readFileBytes(file), before);

    SaverProcess first({"--unregister-xscreensaver"}, environment());
    ASSERT_TRUE(first.waitForExit(RunLimit));
    EXPECT_EQ(first.exitCode(), 0) << first.errorOutput();
    EXPECT_NE(first.standardOutput().find("removed"), std::string::npos) << first.standardOutput();
    EXPECT_EQ(readFileBytes(file), before);

    SaverProcess second({"--unregister-xscreensaver"}, environment());
    ASSERT_TRUE(second.waitForExit(RunLimit));
    EXPECT_EQ(second.exitCode(), 0) << second.errorOutput();
    EXPECT_NE(second.standardOutput().find("nothing to remove"), std::string::npos)
        << second.standardOutput();
    EXPECT_EQ(readFileBytes(file), before);
}

// A fresh account: the new file holds the list of XScreenSaver's installed app-defaults with
// ours added (the daemon's own reading of it is the XScreenSaver daemon test's).
TEST_F(DesktopCommands, RegisterWithoutAFileWritesTheSystemListWithOurs) {
    ASSERT_EQ(access("/etc/X11/app-defaults/XScreenSaver", R_OK), 0)
        << "XScreenSaver is not installed: run scripts/install-deps.sh test";
    SaverProcess saver({"--register-xscreensaver"}, environment());
    ASSERT_TRUE(saver.waitForExit(RunLimit));
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    const std::string written = readFileBytes(home + "/.xscreensaver");
    EXPECT_NE(written.find("\nprograms:"), std::string::npos) << written;
    EXPECT_NE(written.find("maze --root"), std::string::npos) << written;
    EXPECT_NE(written.find("  GL: \"Quorvane\" quorvane --root"), std::string::npos) << written;
}

// What cannot be a preferences file ends the command at once with one line and exit status 1.
TEST_F(DesktopCommands, RegisterRefusesAFifoAndADeviceWithOneLine) {
    const std::string file = home + "/.xscreensaver";
    const std::function<int()> makers[] = {
        [&] { return mkfifo(file.c_str(), 0600); },
        [&] { return symlink("/dev/zero", file.c_str()); },
    };
    for (const auto& make : makers) {
        std::remove(file.c_str());
        ASSERT_EQ(make(), 0);
        SaverProcess saver({"--register-xscreensaver"}, environment());
        // Hang detection only.
        ASSERT_TRUE(saver.waitForExit(seconds(20))) << "the command hung on " << file;
        EXPECT_EQ(saver.exitCode(), 1);
        const std::string said = saver.errorOutput();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    }
}

} // namespace
