// SPDX-License-Identifier: MIT
// The bytes of a compositor's copy turned into pictures, without a compositor: each wl_shm
// format's channels, the rows' order and padding, and the output transforms undone.
#include "host/desktop/wayland_pixel_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <wayland-client-protocol.h>

namespace {

struct FormatCase {
    const char* name;
    std::uint32_t format;
    std::array<std::uint8_t, 4> bytes; // one pixel as it lies in memory
    std::array<int, 3> rgb;
};

// 10-bit channels: 1023 is 255, 512 rounds to 128, 514 to 128, 256 to 64.
const FormatCase formatCases[] = {
    // The byte of alpha or padding is ignored, whatever it holds.
    {"XRGB8888", WL_SHM_FORMAT_XRGB8888, {0x30, 0x20, 0x10, 0xFF}, {0x10, 0x20, 0x30}},
    {"ARGB8888", WL_SHM_FORMAT_ARGB8888, {0x30, 0x20, 0x10, 0x00}, {0x10, 0x20, 0x30}},
    {"XBGR8888", WL_SHM_FORMAT_XBGR8888, {0x10, 0x20, 0x30, 0x00}, {0x10, 0x20, 0x30}},
    {"ABGR8888", WL_SHM_FORMAT_ABGR8888, {0x10, 0x20, 0x30, 0x80}, {0x10, 0x20, 0x30}},
    // red 1023, green 512, blue 0: 0x3FF80000
    {"XRGB2101010", WL_SHM_FORMAT_XRGB2101010, {0x00, 0x00, 0xF8, 0x3F}, {255, 128, 0}},
    // alpha 3, red 256, green 0, blue 1023: 0xD00003FF
    {"ARGB2101010", WL_SHM_FORMAT_ARGB2101010, {0xFF, 0x03, 0x00, 0xD0}, {64, 0, 255}},
    // blue 514, green 0, red 1023: 0x202003FF
    {"XBGR2101010", WL_SHM_FORMAT_XBGR2101010, {0xFF, 0x03, 0x20, 0x20}, {255, 0, 128}},
    // alpha 3, blue 0, green 1023, red 256: 0xC00FFD00
    {"ABGR2101010", WL_SHM_FORMAT_ABGR2101010, {0x00, 0xFD, 0x0F, 0xC0}, {64, 255, 0}},
};

class WaylandShmFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WaylandShmFormat, ReadsEachChannelWhereTheFormatPutsIt) {
    const FormatCase& c = GetParam();
    ASSERT_TRUE(waylandShmFormatReadable(c.format));
    // Two pixels, the second black, so that a pixel read from the wrong place shows.
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    const RgbPicture picture = waylandPictureFromBuffer({bytes.data(), 2, 1, 8, c.format, false});
    ASSERT_EQ(picture.width, 2);
    ASSERT_EQ(picture.height, 1);
    const std::vector<int> rgb(picture.rgb.begin(), picture.rgb.end());
    EXPECT_EQ(rgb, (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2], 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Formats, WaylandShmFormat, ::testing::ValuesIn(formatCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WaylandCopiedBuffer, RefusesWhatItCannotRead) {
    const std::vector<std::uint8_t> bytes(64, 0x7F);
    EXPECT_FALSE(waylandShmFormatReadable(WL_SHM_FORMAT_RGB565));
    EXPECT_TRUE(
        waylandPictureFromBuffer({bytes.data(), 2, 2, 8, WL_SHM_FORMAT_RGB565, false}).empty());
    // A stride shorter than a row of pixels.
    EXPECT_TRUE(
        waylandPictureFromBuffer({bytes.data(), 4, 2, 12, WL_SHM_FORMAT_XRGB8888, false}).empty());
    EXPECT_TRUE(
        waylandPictureFromBuffer({bytes.data(), 0, 2, 8, WL_SHM_FORMAT_XRGB8888, false}).empty());
}

// A 1 x 2 copy whose rows are 8 bytes apart: red on the first row in memory, blue on the second.
TEST(WaylandCopiedBuffer, SkipsRowPaddingAndTurnsAYInvertedCopyUpright) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x00, 0xFF, 0x00, 0xEE, 0xEE, 0xEE, 0xEE,
                                             0xFF, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE};
    const struct {
        bool rowsFromBottom;
        std::vector<int> rgb;
    } cases[] = {{false, {255, 0, 0, 0, 0, 255}}, {true, {0, 0, 255, 255, 0, 0}}};
    for (const auto& c : cases) {
        const RgbPicture picture = waylandPictureFromBuffer(
            {bytes.data(), 1, 2, 8, WL_SHM_FORMAT_XRGB8888, c.rowsFromBottom});
        ASSERT_EQ(picture.height, 2);
        EXPECT_EQ(std::vector<int>(picture.rgb.begin(), picture.rgb.end()), c.rgb)
            << "rows from the bottom: " << c.rowsFromBottom;
    }
}

// A 3 x 2 picture whose pixels are the letters a to f, one letter in each channel:
//   a b c
//   d e f
RgbPicture letters() {
    RgbPicture picture;
    picture.width = 3;
    picture.height = 2;
    for (char letter : std::string("abcdef"))
        picture.rgb.insert(picture.rgb.end(), 3, static_cast<std::uint8_t>(letter));
    return picture;
}

std::string lettersOf(const RgbPicture& picture) {
    std::string rows;
    for (int y = 0; y < picture.height; ++y) {
        if (y > 0)
            rows += '/';
        for (int x = 0; x < picture.width; ++x)
            rows +=
                static_cast<char>(picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3]);
    }
    return rows;
}

// The compositor made its buffer from what the output shows by mirroring it left to right for
// the flipped transforms, then turning it anticlockwise by the transform's angle: what the
// output shows is the buffer turned back clockwise, then mirrored.
TEST(WaylandOutputTransform, UndoesEachRotationAndMirroring) {
    const struct {
        std::uint32_t transform;
        const char* shown;
    } cases[] = {
        {WL_OUTPUT_TRANSFORM_NORMAL, "abc/def"},
        {WL_OUTPUT_TRANSFORM_90, "da/eb/fc"},
        {WL_OUTPUT_TRANSFORM_180, "fed/cba"},
        {WL_OUTPUT_TRANSFORM_270, "cf/be/ad"},
        {WL_OUTPUT_TRANSFORM_FLIPPED, "cba/fed"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_90, "ad/be/cf"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_180, "def/abc"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_270, "fc/eb/da"},
        {99, "abc/def"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lettersOf(waylandPictureAsShown(letters(), c.transform)), c.shown)
            << "transform " << c.transform;
}

} // namespace
