// SPDX-License-Identifier: MIT
// The part of the desktop's whole picture that one output shows: outputs side by side, above each
// other, of other sizes, at negative places, in a picture of another scale than their places;
// and the cases that keep the whole picture.
#include "host/desktop/desktop_part.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A picture whose every pixel tells its own place: red its x, green its y.
RgbPicture placesPicture(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.rgb.insert(picture.rgb.end(),
                               {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0});
    return picture;
}

struct PartCase {
    const char* id;
    int wholeWidth;
    int wholeHeight;
    std::vector<DesktopArea> areas;
    std::size_t part;
    DesktopArea expected; // in the whole picture's pixels
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.id;
}

const PartCase partCases[] = {
    {"LeftOfTwo", 200, 100, {{0, 0, 100, 100}, {100, 0, 100, 100}}, 0, {0, 0, 100, 100}},
    {"RightOfTwo", 200, 100, {{0, 0, 100, 100}, {100, 0, 100, 100}}, 1, {100, 0, 100, 100}},
    {"ShorterRight", 180, 120, {{0, 0, 100, 120}, {100, 0, 80, 60}}, 1, {100, 0, 80, 60}},
    {"Below", 100, 150, {{0, 0, 100, 100}, {0, 100, 100, 50}}, 1, {0, 100, 100, 50}},
    {"NegativePlaces", 200, 100, {{-100, 0, 100, 100}, {0, 0, 100, 100}}, 0, {0, 0, 100, 100}},
    // A screenshot of twice the logical size, as outputs scaled by 2 give.
    {"ScaledPicture", 240, 120, {{0, 0, 60, 60}, {60, 0, 60, 60}}, 1, {120, 0, 120, 120}},
    {"OneOutput", 64, 48, {{0, 0, 32, 24}}, 0, {0, 0, 64, 48}},
    {"UnknownPart", 64, 48, {{0, 0, 32, 24}}, 3, {0, 0, 64, 48}},
    {"AreaWithoutSize", 64, 48, {{0, 0, 32, 24}, {32, 0, 0, 24}}, 0, {0, 0, 64, 48}},
};

class DesktopPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(DesktopPart, IsTheOutputsRectangleOfTheWholePicture) {
    const PartCase& c = GetParam();
    const RgbPicture whole = placesPicture(c.wholeWidth, c.wholeHeight);
    const RgbPicture part = desktopPartOf(whole, c.areas, c.part);
    ASSERT_EQ(part.width, c.expected.width);
    ASSERT_EQ(part.height, c.expected.height);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const std::uint8_t* pixel =
                part.rgb.data() + (static_cast<std::size_t>(y) * part.width + x) * 3;
            ASSERT_EQ(pixel[0], static_cast<std::uint8_t>(c.expected.x + x)) << x << "," << y;
            ASSERT_EQ(pixel[1], static_cast<std::uint8_t>(c.expected.y + y)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Places, DesktopPart, ::testing::ValuesIn(partCases),
                         [](const ::testing::TestParamInfo<PartCase>& tested) {
                             return std::string(tested.param.id);
                         });

TEST(DesktopPart, OfNoPictureIsNoPicture) {
    EXPECT_TRUE(desktopPartOf(RgbPicture{}, {{0, 0, 10, 10}, {10, 0, 10, 10}}, 1).empty());
}

} // namespace
