// SPDX-License-Identifier: MIT
// The desktop window's rectangle and the grab of its picture, on a private Xvfb.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include "support/root_picture.h"
#include "support/xvfb_server.h"

#include <cstdlib>
#include <vector>

namespace {

// Compares what the desktop calls report with a screen whose size and picture are known in
// advance. For each test the fixture starts a server of this size, paints patternAt on its root
// window and points DISPLAY at it. The tests then read back the rectangle or the pixels. Some
// remove DISPLAY midway, which does no harm to the next test because SetUp sets it again.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// Every pixel different from its neighbours, so that a shift or a swap of channels shows.
Rgb patternAt(int x, int y) {
    // The casts keep the low byte, so the pattern repeats every 256 pixels: at (300, 2) the first
    // member is 44 and the third is 50, from 2100 ^ 6 = 2098.
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>((x * 7) ^ (y * 3))};
}

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes the test body be skipped, so no test runs against a
        // missing server or an unpainted root.
        ASSERT_TRUE(server.started()) << "cannot start Xvfb";
        ASSERT_TRUE(setRootPicture(server.display(), patternAt));
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    XvfbServer server{ScreenWidth, ScreenHeight};
};

} // namespace

TEST_F(DesktopTest, DesktopRectangleIsTheScreen) {
    // Starts at -1 so that a side the call left unset fails its check.
    RECT rectangle = {-1, -1, -1, -1};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rectangle));
    EXPECT_EQ(rectangle.left, 0);
    EXPECT_EQ(rectangle.top, 0);
    EXPECT_EQ(rectangle.right, ScreenWidth);
    EXPECT_EQ(rectangle.bottom, ScreenHeight);
}

TEST_F(DesktopTest, RectangleOfNoDesktopIsRefused) {
    RECT rectangle = {1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(nullptr, &rectangle));
    // From here the refusal comes from the missing display, not from a null window.
    unsetenv("DISPLAY");
    EXPECT_FALSE(GetWindowRect(GetDesktopWindow(), &rectangle));
    EXPECT_EQ(rectangle.right, 3);
}

TEST_F(DesktopTest, GrabAtTheScreensSizeIsThePictureItself) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 3);
    ASSERT_TRUE(gdiStretchDesktop(GetDesktopWindow(), ScreenWidth, ScreenHeight, pixels.data()));
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const Rgb want = patternAt(x, y);
            // Rows follow each other without padding, three bytes to a pixel in the order blue,
            // green, red: pixel (1, 1) starts at (640 + 1) * 3 = 1923.
            const std::size_t i = (static_cast<std::size_t>(y) * ScreenWidth + x) * 3;
            ASSERT_EQ(pixels[i], want.blue) << x << ", " << y;
            ASSERT_EQ(pixels[i + 1], want.green) << x << ", " << y;
            ASSERT_EQ(pixels[i + 2], want.red) << x << ", " << y;
        }
}

TEST_F(DesktopTest, GrabWithoutADisplayFailsAndWritesNothing) {
    unsetenv("DISPLAY");
    // Room for 2 x 2 pixels, filled with a marker byte so that even a partial write would show.
    std::vector<std::uint8_t> pixels(12, 0xAB);
    EXPECT_FALSE(gdiStretchDesktop(GetDesktopWindow(), 2, 2, pixels.data()));
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(12, 0xAB));
    EXPECT_FALSE(gdiStretchDesktop(nullptr, 2, 2, pixels.data()));
}
