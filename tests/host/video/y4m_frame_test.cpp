// SPDX-License-Identifier: MIT
// A frame as the --y4m stream writes it: JFIF's full-range values for plain colours, rows from
// the top of the picture, chroma planes rounded up at odd sides, and a frame of another size
// than the stream's kept at its top left corner.
#include <gtest/gtest.h>

#include "host/video/y4m_frame.h"

#include <cstdint>
#include <vector>

namespace {

struct Colour {
    const char* name;
    std::uint8_t red, green, blue;
    std::uint8_t luma, blueDifference, redDifference;
};

class PlainColour : public ::testing::TestWithParam<Colour> {};

TEST_P(PlainColour, TakesItsJfifValues) {
    const Colour& colour = GetParam();
    std::vector<std::uint8_t> rgba;
    for (int pixel = 0; pixel < 4; ++pixel)
        rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 255});
    std::vector<std::uint8_t> planes;
    y4mConvertFrame(rgba.data(), 2, 2, 2, 2, &planes);
    const std::vector<std::uint8_t> expected = {colour.luma,          colour.luma,
                                                colour.luma,          colour.luma,
                                                colour.blueDifference, colour.redDifference};
    EXPECT_EQ(planes, expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, PlainColour,
                         ::testing::Values(Colour{"White", 255, 255, 255, 255, 128, 128},
                                           Colour{"Black", 0, 0, 0, 0, 128, 128},
                                           Colour{"Red", 255, 0, 0, 76, 85, 255},
                                           Colour{"Green", 0, 255, 0, 150, 44, 21},
                                           Colour{"Blue", 0, 0, 255, 29, 255, 107}),
                         [](const ::testing::TestParamInfo<Colour>& testCase) {
                             return testCase.param.name;
                         });

TEST(Y4mFrame, RowsRunFromTheTopOfThePicture) {
    // OpenGL's rows from the bottom: a white bottom row under a black top row.
    const std::vector<std::uint8_t> rgba = {255, 255, 255, 255, 255, 255, 255, 255,
                                            0,   0,   0,   255, 0,   0,   0,   255};
    std::vector<std::uint8_t> planes;
    y4mConvertFrame(rgba.data(), 2, 2, 2, 2, &planes);
    EXPECT_EQ(planes, (std::vector<std::uint8_t>{0, 0, 255, 255, 128, 128}));
}

TEST(Y4mFrame, OddSidesRoundTheChromaPlanesUp) {
    EXPECT_EQ(y4mFrameBytes(320, 240), 115200u);
    const std::vector<std::uint8_t> rgba(3 * 3 * 4, 255);
    std::vector<std::uint8_t> planes;
    y4mConvertFrame(rgba.data(), 3, 3, 3, 3, &planes);
    std::vector<std::uint8_t> expected(9, 255);
    expected.insert(expected.end(), 2 * 4, 128);
    EXPECT_EQ(planes, expected);
}

TEST(Y4mFrame, AFrameOfAnotherSizeKeepsItsTopLeftCorner) {
    // A 2 x 1 frame, white on the left, into a 2 x 2 stream; then a 4 x 2 one into the same.
    const std::vector<std::uint8_t> small = {255, 255, 255, 255, 0, 0, 0, 255};
    std::vector<std::uint8_t> planes;
    y4mConvertFrame(small.data(), 2, 1, 2, 2, &planes);
    EXPECT_EQ(std::vector<std::uint8_t>(planes.begin(), planes.begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 0}));
    std::vector<std::uint8_t> large(4 * 2 * 4, 0);
    for (int x = 0; x < 2; ++x)
        for (int channel = 0; channel < 3; ++channel)
            large[static_cast<std::size_t>(4 * 4 + x * 4 + channel)] = 255; // top row, left half
    y4mConvertFrame(large.data(), 4, 2, 2, 2, &planes);
    EXPECT_EQ(planes, (std::vector<std::uint8_t>{255, 255, 0, 0, 128, 128}));
}

} // namespace
