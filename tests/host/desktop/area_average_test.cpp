// SPDX-License-Identifier: MIT
// The area-average stretch against hand-worked cases and a plain reference, without a display.
#include "host/desktop/area_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Stretches small pictures held in memory and compares the bytes written with hand-worked means or
// with a slow reference. A Picture lends its pixels to areaAverageStretch through packed(), and
// stretch() returns the result as three bytes per pixel in the order blue, green, red, without row
// padding. Grey pictures reduce a case to one number per pixel, read back through the red byte.
// The reference works in doubles, one output pixel at a time, and so checks sizes too large to
// work out by hand.
struct Picture {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB

    // The result points into pixels: it is valid only while this Picture lives and its vector is
    // not resized.
    PackedPixels packed() const {
        return {pixels.data(), width, height, static_cast<std::size_t>(width), 16, 8, 0};
    }
};

std::vector<std::uint8_t> stretch(const Picture& picture, int width, int height) {
    // The fill value makes bytes that the stretch leaves unwritten stand out from the expected
    // ones.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3, 0xAB);
    areaAverageStretch(picture.packed(), width, height, out.data());
    return out;
}

// Grey levels, one byte per pixel, as a picture.
Picture greyPicture(int width, int height, const std::vector<int>& levels) {
    Picture p{width, height, {}};
    // The product copies the level into all three channels: 120 is 0x78 and gives 0x787878. Levels
    // must lie within 0 to 255, or they would carry into the next channel.
    for (int level : levels)
        p.pixels.push_back(static_cast<std::uint32_t>(level * 0x010101));
    return p;
}

std::vector<int> redChannel(const std::vector<std::uint8_t>& out) {
    std::vector<int> red;
    // Red is the third byte of each output pixel, hence the start at 2.
    for (std::size_t i = 2; i < out.size(); i += 3)
        red.push_back(out[i]);
    return red;
}

// Each output pixel's mean over the exact area it covers, in doubles, one pixel at a time.
std::vector<std::uint8_t> reference(const Picture& p, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
    // Source pixels per output pixel on each axis; below 1 when enlarging.
    const double sx = static_cast<double>(p.width) / width,
                 sy = static_cast<double>(p.height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int v = static_cast<int>(y * sy); v < p.height && v < (y + 1) * sy; ++v)
                for (int u = static_cast<int>(x * sx); u < p.width && u < (x + 1) * sx; ++u) {
                    // The weights are the lengths of overlap on each axis. For 4 -> 3, output 1
                    // covers [4/3, 8/3): source pixels 1 and 2 each count 2/3, so levels 120 and
                    // 240 give (80 + 160) / (4/3) = 180.
                    const double wy = std::min(v + 1.0, (y + 1) * sy) - std::max<double>(v, y * sy);
                    const double wx = std::min(u + 1.0, (x + 1) * sx) - std::max<double>(u, x * sx);
                    const std::uint32_t pixel = p.pixels[static_cast<std::size_t>(v) * p.width + u];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += wx * wy * ((pixel >> (8 * c)) & 0xFF);
                }
            // Channel 0 is the pixel's low byte, blue, so the bytes come out in the stretch's
            // order. Dividing by the covered area turns the weighted sum into a mean.
            for (int c = 0; c < 3; ++c)
                out[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::lround(sum[c] / (sx * sy)));
        }
    return out;
}

} // namespace

// In the first case, output 0 holds all of level 0 and a third of 120: 40 / (4/3) = 30. Output 2
// holds a third of 240 and all of 60: 140 / (4/3) = 105.
TEST(AreaAverage, ShrinkTakesTheMeanOfTheCoveredPixels) {
    // 4 -> 3: the outputs cover source [0, 4/3), [4/3, 8/3) and [8/3, 4).
    EXPECT_EQ(redChannel(stretch(greyPicture(4, 1, {0, 120, 240, 60}), 3, 1)),
              (std::vector<int>{30, 180, 105}));
    // 2 x 2 -> 1 x 1.
    EXPECT_EQ(redChannel(stretch(greyPicture(2, 2, {0, 100, 200, 60}), 1, 1)),
              (std::vector<int>{90}));
}

TEST(AreaAverage, EnlargeRepeatsOrBlendsTheCoveringPixels) {
    EXPECT_EQ(redChannel(stretch(greyPicture(2, 1, {0, 200}), 4, 1)),
              (std::vector<int>{0, 0, 200, 200}));
    // 2 -> 3: the middle output covers half of each source pixel.
    EXPECT_EQ(redChannel(stretch(greyPicture(2, 1, {0, 200}), 3, 1)),
              (std::vector<int>{0, 100, 200}));
}

TEST(AreaAverage, ChannelsKeepTheirPlaces) {
    Picture p{1, 1, {0x00112233}};
    EXPECT_EQ(stretch(p, 2, 1), (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x33, 0x22, 0x11}));
    // The same colour one byte higher, with shifts 24, 16 and 8: the output must follow the given
    // shifts and leave out the low byte.
    Picture shifted{1, 1, {0x11223300}};
    const PackedPixels source = {shifted.pixels.data(), 1, 1, 1, 24, 16, 8};
    std::vector<std::uint8_t> out(3);
    areaAverageStretch(source, 1, 1, out.data());
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x33, 0x22, 0x11}));
}

TEST(AreaAverage, UniformColourStaysExact) {
    // These ratios give fractional weights, such as 1920 / 512 = 3.75. The weights still have to
    // add up so that 255 stays 255, as the check allows no tolerance.
    for (auto [sw, sh, w, h] :
         {std::array{1920, 1080, 512, 256}, std::array{1920, 1080, 2048, 2048},
          std::array{1024, 768, 7, 3}, std::array{3, 3, 1000, 1}}) {
        Picture p{sw, sh,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(sw) * sh, 0x00FF0000)};
        const std::vector<std::uint8_t> out = stretch(p, w, h);
        for (std::size_t i = 0; i < out.size(); i += 3)
            ASSERT_TRUE(out[i] == 0 && out[i + 1] == 0 && out[i + 2] == 255)
                << sw << "x" << sh << " -> " << w << "x" << h << " at byte " << i;
    }
}

TEST(AreaAverage, ThinLineSurvivesAShrink) {
    // A one-pixel white column on black, 1920 wide, shrunk to 512: a pick of every 3.75th pixel
    // would drop it; the area average keeps its share of light in the texel that covers it.
    Picture p{1920, 64, std::vector<std::uint32_t>(1920u * 64u, 0)};
    for (int y = 0; y < 64; ++y)
        p.pixels[static_cast<std::size_t>(y) * 1920 + 1003] = 0x00FFFFFF;
    const std::vector<std::uint8_t> out = stretch(p, 512, 16);
    for (int y = 0; y < 16; ++y) {
        // 1003 * 512 / 1920 is 267 in whole numbers. That texel covers columns 1001.25 to 1005, so
        // the white column lies wholly inside and gives 255 / 3.75 = 68.
        const std::size_t i = (static_cast<std::size_t>(y) * 512 + 1003 * 512 / 1920) * 3;
        EXPECT_NEAR(out[i], 255.0 / 3.75, 1.0) << "row " << y;
    }
}

TEST(AreaAverage, MatchesThePlainReferenceOnRandomPictures) {
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 generator(7);
    // The sizes shrink both axes, enlarge both, and shrink the width while enlarging the height.
    for (auto [sw, sh, w, h] : {std::array{640, 480, 256, 128}, std::array{333, 217, 512, 512},
                                std::array{100, 900, 37, 1111}, std::array{1920, 1080, 512, 256}}) {
        Picture p{sw, sh, {}};
        for (int k = 0; k < sw * sh; ++k)
            p.pixels.push_back(generator() & 0xFFFFFFu);
        const std::vector<std::uint8_t> got = stretch(p, w, h);
        const std::vector<std::uint8_t> want = reference(p, w, h);
        // One level of tolerance leaves room for a mean near a half to round the other way than in
        // the reference.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1)
                << sw << "x" << sh << " -> " << w << "x" << h << " at byte " << i;
    }
}

TEST(AreaAverage, NothingIsWrittenForEmptySizes) {
    Picture p = greyPicture(2, 1, {10, 20});
    for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-4, 2}}) {
        // The buffer has a fixed size and the call bypasses stretch(), whose size calculation
        // would turn a width of -4 into a huge unsigned number.
        std::vector<std::uint8_t> out(16, 0xAB);
        areaAverageStretch(p.packed(), w, h, out.data());
        EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0xAB));
    }
}
