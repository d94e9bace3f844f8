// SPDX-License-Identifier: MIT
// The built saver's frames on a private headless sway, whose output refreshes at 60 Hz: a run
// draws at most one frame per refresh, --unpaced draws more, and both draw the same pixels; -f
// lets swayidle -w go on to its next timeout while the saver draws; a run whose compositor has
// stopped still ends on SIGTERM, its settings written back.
#include <gtest/gtest.h>

#include "e2e/large_store.h"
#include "e2e/saver_process.h"
#include "support/file_bytes.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr const char* kOutput = "HEADLESS-1";
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};
// The output's refresh, and the most frames a second that a run following it may draw.
constexpr double kRefresh = 60;
constexpr double kMostPaced = 66;
// The one-second rates that --fps-log prints, and how many are looked at: three seconds.
constexpr std::size_t kRatesSeen = 3;
// The end that a run whose compositor has stopped promises.
constexpr milliseconds kStoppedEndLimit{500};

class WaylandPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sway.started()) << sway.failure();
        ASSERT_TRUE(showSwayQuadrantPicture(sway, kOutput, kWidth, kHeight));
        ASSERT_TRUE(grabSwayOutput(sway, kOutput, desktop));
    }

    std::map<std::string, std::optional<std::string>> environment() const {
        auto variables = sway.clientEnvironment();
        variables["XDG_CONFIG_HOME"] = config.path();
        variables["QUORVANE_PLATFORM"] = std::nullopt;
        return variables;
    }

    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& launcher = {}) {
        return std::make_unique<SaverProcess>(arguments, environment(), launcher);
    }

    // The rates of --fps-log after the first (which counts the start-up), once there are count.
    static std::vector<double> ratesOf(SaverProcess& saver, std::size_t count) {
        const auto deadline = Clock::now() + kHangLimit;
        std::vector<double> rates;
        while (Clock::now() < deadline && saver.running()) {
            rates.clear();
            std::istringstream lines(saver.errorOutput());
            for (std::string line; std::getline(lines, line);) {
                double rate = 0;
                if (std::sscanf(line.c_str(), "quorvane: %lf fps", &rate) == 1)
                    rates.push_back(rate);
            }
            if (rates.size() > count) {
                rates.erase(rates.begin());
                rates.resize(count);
                return rates;
            }
            std::this_thread::sleep_for(kPollStep);
        }
        return {};
    }

    static double averageOf(const std::vector<double>& rates) {
        double sum = 0;
        for (double rate : rates)
            sum += rate;
        return rates.empty() ? 0 : sum / static_cast<double>(rates.size());
    }

    static void endCleanly(SaverProcess& saver) {
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.waitForExit(kHangLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    }

    bool outputShows(bool saver) {
        const auto deadline = Clock::now() + kHangLimit;
        while (Clock::now() < deadline) {
            RgbPicture shown;
            if (grabSwayOutput(sway, kOutput, shown) && grimShowsDesktop(shown, desktop) != saver)
                return true;
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }

    SwayServer sway{kWidth, kHeight};
    TempConfigHome config;
    RgbPicture desktop;
};

TEST_F(WaylandPacing, ARunDrawsAtMostOneFramePerRefresh) {
    auto saver = start({"/s", "--fps-log"});
    const std::vector<double> rates = ratesOf(*saver, kRatesSeen);
    ASSERT_EQ(rates.size(), kRatesSeen) << saver->errorOutput();
    EXPECT_LE(averageOf(rates), kMostPaced) << saver->errorOutput();
    for (double rate : rates)
        EXPECT_GT(rate, kRefresh / 4) << "the run hardly draws";
    endCleanly(*saver);
}

TEST_F(WaylandPacing, UnpacedDrawsMoreThanTheRefresh) {
    auto saver = start({"/s", "--fps-log", "--unpaced"});
    const std::vector<double> rates = ratesOf(*saver, kRatesSeen);
    ASSERT_EQ(rates.size(), kRatesSeen) << saver->errorOutput();
    EXPECT_GT(averageOf(rates), kMostPaced) << saver->errorOutput();
    endCleanly(*saver);
}

TEST_F(WaylandPacing, PacedAndUnpacedDrawTheSamePixels) {
    std::vector<std::string> frames;
    for (const bool unpaced : {false, true}) {
        SCOPED_TRACE(unpaced ? "unpaced" : "paced");
        TemporaryFile shot(".png");
        std::vector<std::string> arguments = {"/s", "--seed", "7", "--frames", "40",
                                              "--screenshot", shot.path()};
        if (unpaced)
            arguments.push_back("--unpaced");
        auto saver = start(arguments);
        ASSERT_TRUE(saver->waitForExit(kHangLimit));
        ASSERT_EQ(saver->exitCode(), 0) << saver->errorOutput();
        frames.push_back(readFileBytes(shot.path()));
        ASSERT_FALSE(frames.back().empty());
    }
    EXPECT_EQ(frames[0], frames[1]) << "the paced and unpaced runs' last frames differ";
}

// sway's own example config waits for each command (-w): with -f the saver's command returns
// once it shows, and the next timeout's command runs while it draws.
TEST_F(WaylandPacing, SwayidleWaitingForEachCommandGoesOnWhileTheSaverDraws) {
    TempFolder marks("quorvane-swayidle");
    const std::string locked = marks.path() + "/locked";
    // swayidle runs each command through sh; the saver's is "$0 /s -f", the binary's path.
    auto swayidle = start({"/s", "-f"},
                          {"sh", "-c",
                           "exec swayidle -w timeout 1 \"$0 $*\" timeout 3 'touch " + locked +
                               "'"});
    ASSERT_TRUE(outputShows(true)) << "no saver ran:\n" << swayidle->errorOutput();
    const auto deadline = Clock::now() + kHangLimit;
    while (!std::filesystem::exists(locked) && swayidle->running() && Clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    EXPECT_TRUE(std::filesystem::exists(locked)) << "the next timeout's command did not run";
    EXPECT_TRUE(outputShows(true)) << "the saver did not draw on";
    swayidle->signal(SIGTERM);
    EXPECT_TRUE(swayidle->waitForExit(kHangLimit)) << "swayidle did not end";
    // The saver runs on by itself until a key.
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    EXPECT_TRUE(outputShows(false)) << "the saver did not end on a key";
}

TEST_F(WaylandPacing, DaemonizedReturnsOnceItShowsAndWithTheRunsFailure) {
    auto saver = start({"/s", "-f"});
    ASSERT_TRUE(saver->waitForExit(kHangLimit)) << "-f did not return";
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
    EXPECT_TRUE(outputShows(true)) << "the saver does not show";
    ASSERT_TRUE(sway.typeKeys({"-k", "space"}));
    EXPECT_TRUE(outputShows(false)) << "the saver did not end on a key";
    auto missing = start({"/s", "-f"}, {"env", "QUORVANE_WAYLAND_OUTPUT=DP-9"});
    ASSERT_TRUE(missing->waitForExit(kHangLimit));
    EXPECT_EQ(missing->exitCode(), 1);
    EXPECT_NE(missing->errorOutput().find("no output named \"DP-9\""), std::string::npos)
        << missing->errorOutput();
}

class WaylandPacingStopped : public WaylandPacing, public ::testing::WithParamInterface<bool> {};

// Unpaced, the drawing thread is soon held in the driver's swap, which waits for a buffer that
// the stopped compositor never gives back; paced, it waits for a frame callback.
TEST_P(WaylandPacingStopped, SigtermEndsARunWhoseCompositorHasStopped) {
    config.writeStore("REGEDIT4\n");
    const ino_t loaded = inodeOf(config.storeFile());
    std::vector<std::string> arguments = {"/s"};
    if (GetParam())
        arguments.push_back("--unpaced");
    auto saver = start(arguments);
    ASSERT_TRUE(outputShows(true)) << saver->errorOutput();
    sway.pause();
    // Time for the run to use up the buffers that the compositor had given back.
    std::this_thread::sleep_for(milliseconds(300));
    const Clock::time_point sent = Clock::now();
    saver->signal(SIGTERM);
    const bool ended = saver->waitForExit(kHangLimit);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
    sway.resume();
    ASSERT_TRUE(ended) << "the run did not end";
    EXPECT_EQ(saver->exitCode(), 0) << "signal " << saver->termSignal() << "\n"
                                    << saver->errorOutput();
    EXPECT_EQ(saver->errorOutput(), "");
    EXPECT_LE(took.count(), kStoppedEndLimit.count()) << "the run took " << took.count() << " ms";
    EXPECT_NE(inodeOf(config.storeFile()), loaded) << "the settings were not written back";
}

INSTANTIATE_TEST_SUITE_P(Pacing, WaylandPacingStopped, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& pacing) {
                             return pacing.param ? "unpaced" : "paced";
                         });

} // namespace
