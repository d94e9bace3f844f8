// SPDX-License-Identifier: MIT
// The --y4m stream of a headless run: the YUV4MPEG2 header of the run's size at 60 frames a
// second, one FRAME record of the 4:2:0 planes' size for each frame of --frames, and a last
// frame that, turned back into RGB, is the --screenshot of the same run within the loss of
// 4:2:0 chroma and of rounding. A stream that cannot be written ends the process in one line.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/file_bytes.h"
#include "support/temp_config_home.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::seconds kHangLimit{60};
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 30;
constexpr std::size_t kFrameBytes = 115200; // 320 x 240 luma, two 160 x 120 chroma planes
constexpr double kMeanTolerance = 3.0;      // per channel, over the pixels drawn
constexpr int kPixelTolerance = 64;         // per channel, at a sharp edge between colours
constexpr int kDrawnLevel = 16;             // a channel above it: the pixel shows the picture
constexpr double kDrawnShare = 0.03;        // of the frame, at least

// The desktop picture of the source tree, so that the frame has colour, edges and texture.
const std::string kDesktop = std::string(QUORVANE_SOURCE_DIR) + "/docs/images/wave-flat.png";

std::uint8_t clampByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// JFIF's inverse: the planes of one C420jpeg frame as rows of RGB from the top.
RgbPicture fromPlanes(const std::uint8_t* planes, int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    const std::uint8_t* blue = planes + static_cast<std::size_t>(width) * height;
    const std::uint8_t* red = blue + static_cast<std::size_t>(width / 2) * (height / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double luma = planes[y * width + x];
            const double cb = blue[(y / 2) * (width / 2) + x / 2] - 128.0;
            const double cr = red[(y / 2) * (width / 2) + x / 2] - 128.0;
            std::uint8_t* pixel = &picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = clampByte(luma + 1.402 * cr);
            pixel[1] = clampByte(luma - 0.344136 * cb - 0.714136 * cr);
            pixel[2] = clampByte(luma + 1.772 * cb);
        }
    }
    return picture;
}

TEST(Y4mRun, HoldsEveryFrameAndEndsOnTheScreenshot) {
    TempConfigHome config;
    const std::string shot = config.path() + "/last.png";
    const std::string video = config.path() + "/run.y4m";
    // The flat picture, still: most of what the frame shows is the desktop's texture.
    SaverProcess saver({"/s", "--mode", "wave1", "--no-movement", "--xy-amplitude", "0",
                        "--seed", "3", "--frames",
                        std::to_string(kFrames), "--geometry",
                        std::to_string(kWidth) + "x" + std::to_string(kHeight), "--desktop",
                        kDesktop, "--screenshot", shot, "--y4m", video},
                       {{"DISPLAY", std::nullopt},
                        {"XDG_CONFIG_HOME", config.path()},
                        {"QUORVANE_PLATFORM", "headless"}});
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    ASSERT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    const std::string stream = readFileBytes(video);
    const std::string header = "YUV4MPEG2 W320 H240 F60:1 Ip A1:1 C420jpeg XCOLORRANGE=FULL\n";
    ASSERT_EQ(stream.substr(0, header.size()), header);
    const std::string frameLine = "FRAME\n";
    const std::size_t record = frameLine.size() + kFrameBytes;
    ASSERT_EQ(stream.size(), header.size() + kFrames * record);
    for (int frame = 0; frame < kFrames; ++frame)
        EXPECT_EQ(stream.substr(header.size() + frame * record, frameLine.size()), frameLine)
            << "frame " << frame;

    RgbPicture last;
    ASSERT_TRUE(pictureLoadFile(shot, last));
    const auto* planes = reinterpret_cast<const std::uint8_t*>(stream.data()) + stream.size() -
                         kFrameBytes;
    const RgbPicture back = fromPlanes(planes, kWidth, kHeight);
    ASSERT_EQ(last.rgb.size(), back.rgb.size());
    double total = 0;
    std::size_t drawn = 0;
    int worst = 0;
    for (std::size_t at = 0; at < back.rgb.size(); at += 3) {
        const std::uint8_t* shown = &last.rgb[at];
        const bool picture =
            shown[0] > kDrawnLevel || shown[1] > kDrawnLevel || shown[2] > kDrawnLevel;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int difference = std::abs(int{back.rgb[at + channel]} - int{shown[channel]});
            worst = std::max(worst, difference);
            if (picture)
                total += difference;
        }
        drawn += picture ? 1 : 0;
    }
    ASSERT_GT(static_cast<double>(drawn), kDrawnShare * kWidth * kHeight) << "nothing drawn";
    EXPECT_LT(total / static_cast<double>(3 * drawn), kMeanTolerance);
    EXPECT_LE(worst, kPixelTolerance);
}

TEST(Y4mRun, AWriteThatFailsEndsTheRunInOneLine) {
    TempConfigHome config;
    // Every write to /dev/full fails; only the failure can end a run of so many frames.
    SaverProcess saver({"/s", "--frames", "1000000000", "--geometry", "64x48", "--y4m",
                        "/dev/full"},
                       {{"DISPLAY", std::nullopt},
                        {"XDG_CONFIG_HOME", config.path()},
                        {"QUORVANE_PLATFORM", "headless"}});
    ASSERT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), 1);
    const std::string error = saver.errorOutput();
    EXPECT_EQ(error.rfind("quorvane: the --y4m stream to \"/dev/full\"", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_TRUE(config.readStore().has_value()) << "the run did not end through WM_DESTROY";
}

} // namespace
