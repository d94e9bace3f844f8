// SPDX-License-Identifier: MIT
// Wave runs of the real program on a private Xvfb with a known desktop picture and settings from
// a store file of the test's own, judged by the screenshot of their last frame.
#include <gtest/gtest.h>

#include "host/desktop/picture_file.h"

#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each test hands setting lines and a frame count to run, which writes the store, starts the
// program through the shell and returns the decoded screenshot; at and lit then read single pixels
// of it. A failed run is recorded but does not stop the test, so the tests check the picture's
// width before they index into it. gtest builds a new fixture for each test, so server and
// settings folder are not shared between tests.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// Half the screen height spread over 300 * tan(60°), about 519.6 units: 384 / 519.6 is about
// 0.739, so 512 units from the centre span about 378 pixels.
const double PixelsPerUnit = (ScreenHeight / 2.0) / (300.0 * std::tan(60.0 * M_PI / 180.0));

class WaveRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        // std::system's child inherits this environment, so it must be set before run is called.
        setenv("DISPLAY", server.display().c_str(), 1);
    }

    // Runs the saver for the given frames with the store's values; the screenshot's picture.
    RgbPicture run(const std::string& values, int frames) {
        home.writeStore(
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n" +
            values);
        const std::string shot = home.path() + "/frame.png";
        const std::string command = std::string("'") + QUORVANE_BINARY + "' /s --frames " +
                                    std::to_string(frames) + " --screenshot '" + shot + "'";
        // EXPECT, not ASSERT, because gtest's fatal checks need a function that returns void.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        RgbPicture picture;
        // The next run uses the same path, so the picture is read into memory here.
        EXPECT_TRUE(pictureLoadFile(shot, picture)) << "no screenshot " << shot;
        return picture;
    }

    // Rows lie top to bottom without padding, three bytes a pixel; x and y are not range-checked,
    // and the pointer lasts only as long as p's data.
    static const std::uint8_t* at(const RgbPicture& p, int x, int y) {
        return &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    TempConfigHome home;
};

bool lit(const std::uint8_t* pixel) {
    return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

} // namespace

TEST_F(WaveRunTest, FlatWaveShowsTheDesktopUprightAndCentred) {
    const RgbPicture frame = run("\"Mode\"=dword:00000001\n\"enableMovement\"=dword:00000000\n"
                                 "\"xyAmplitude\"=dword:00000000\n",
                                 3);
    ASSERT_EQ(frame.width, ScreenWidth);
    ASSERT_EQ(frame.height, ScreenHeight);
    int first = -1, last = -1;
    // If nothing on the row is lit, both stay -1 and the two edge checks fail.
    for (int x = 0; x < ScreenWidth; ++x)
        if (lit(at(frame, x, 250))) {
            first = first < 0 ? x : first;
            last = x;
        }
    // The expected edges are about 133.6 on the left and 860.1 on the right, where the picture
    // ends 1024 / 25 = 40.96 units sooner.
    EXPECT_NEAR(first, 512.0 - 512.0 * PixelsPerUnit, 2.0);
    EXPECT_NEAR(last, 512.0 + (512.0 - 1024.0 / 25.0) * PixelsPerUnit, 2.0);
    const std::uint8_t* red = at(frame, 320, 250);
    EXPECT_GT(red[0], 120);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
    // Same column as the red sample but below the centre row 384, so a picture upside down would
    // swap the two colours.
    const std::uint8_t* blue = at(frame, 320, 520);
    EXPECT_EQ(blue[0], 0);
    EXPECT_GT(blue[2], 120);
    EXPECT_FALSE(lit(at(frame, 20, 384)));
}

TEST_F(WaveRunTest, EveryWaveModeRunsAndDraws) {
    for (int mode : {1, 2, 3, 4, 5}) {
        char values[128];
        std::snprintf(
            values, sizeof values,
            "\"Mode\"=dword:%08x\n\"zoom0\"=dword:0000000a\n\"xyAmplitude\"=dword:00000032\n",
            mode);
        const RgbPicture frame = run(values, 10);
        ASSERT_EQ(frame.width, ScreenWidth) << "Mode " << mode;
        EXPECT_TRUE(lit(at(frame, 512, 384))) << "Mode " << mode;
    }
}

// The wave moves between two frame counts of a run without camera motion: the screenshots
// differ; without amplitude the two frames are the same picture.
TEST_F(WaveRunTest, TheWaveMovesFromFrameToFrameUnlessItHasNoAmplitude) {
    struct Case {
        const char* amplitude;
        bool moves;
    };
    for (const Case& c : {Case{"00000032", true}, Case{"00000000", false}}) {
        const std::string values = std::string("\"Mode\"=dword:00000001\n"
                                               "\"enableMovement\"=dword:00000000\n"
                                               "\"xyFrequency1\"=dword:00000064\n"
                                               "\"xyAmplitude\"=dword:") +
                                   c.amplitude + "\n";
        const RgbPicture early = run(values, 3);
        const RgbPicture late = run(values, 8);
        ASSERT_EQ(early.width, ScreenWidth);
        ASSERT_EQ(late.width, ScreenWidth);
        EXPECT_TRUE(lit(at(early, 512, 384)) && lit(at(late, 512, 384)));
        // The comparison yields whether the frames differ, which must equal moves in both
        // directions.
        EXPECT_EQ(early.rgb != late.rgb, c.moves) << "amplitude " << c.amplitude;
    }
}
