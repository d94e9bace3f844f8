// SPDX-License-Identifier: MIT
// The desktop snapshot's layout and bounds, and the texture made from it, on a private Xvfb with
// a known picture on its root window.
#include "capture/capture.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

#include "support/gl_test_context.h"
#include "support/quadrant_desktop.h"
#include "support/xvfb_server.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

namespace {

// Each test requests a snapshot size through the fixture, then checks the bytes of screenImage or
// the texture that createScreenTexture makes of them in a short-lived GL context. The image, the
// Settings record and DISPLAY are shared by the whole process, so the fixture sets them up again
// before each test. Every quadrant has its own colour, so a flipped axis or swapped channel shows
// up at the corners.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// The channels are int so that they print as numbers; 8-bit ones would stream as characters.
struct Bgr {
    int blue;
    int green;
    int red;
    bool operator==(const Bgr& other) const {
        return blue == other.blue && green == other.green && red == other.red;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints both pixels with it when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Bgr& p) {
    return out << "(b " << p.blue << ", g " << p.green << ", r " << p.red << ")";
}

class CaptureTest : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body. Setting DISPLAY each time also undoes the unsetenv
    // of the test without a desktop.
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        setenv("DISPLAY", server.display().c_str(), 1);
        setDefaultSettings();
    }
    void TearDown() override { releaseScreenImage(); }

    // Rows are packed without padding, and the width comes from Settings, so this reads only the
    // latest capture and needs a non-null image. At width 512, pixel (0, 255) starts at byte 255 *
    // 512 * 3 = 391680.
    static Bgr imagePixel(int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(x) +
                               static_cast<std::size_t>(y) * Settings.screenTextureWidth) *
                              3;
        return {screenImage[i], screenImage[i + 1], screenImage[i + 2]};
    }

    void capture(int width, int height) {
        Settings.screenTextureWidth = width;
        Settings.screenTextureHeight = height;
        captureDesktop();
    }

    // GoogleTest builds a new fixture for each test, so each gets its own server, which outlives
    // TearDown.
    XvfbServer server{ScreenWidth, ScreenHeight};
};

const Bgr Red = {0, 0, 255}, Green = {0, 255, 0}, Blue = {255, 0, 0}, White = {255, 255, 255};

} // namespace

TEST_F(CaptureTest, RowsRunFromTheTopInBlueGreenRed) {
    capture(512, 256);
    ASSERT_NE(screenImage, nullptr);
    // The raw bytes pin down the channel order without relying on imagePixel: pure red is 00 00
    // FF.
    EXPECT_EQ(screenImage[0], 0x00);
    EXPECT_EQ(screenImage[1], 0x00);
    EXPECT_EQ(screenImage[2], 0xFF);
    EXPECT_EQ(imagePixel(0, 0), Red);
    EXPECT_EQ(imagePixel(511, 0), Green);
    EXPECT_EQ(imagePixel(0, 255), Blue);
    EXPECT_EQ(imagePixel(511, 255), White);
    // The quadrants' borders fall between texels: 1024 -> 512 and 768 -> 256 shrink by whole
    // numbers, so no texel mixes two blocks.
    EXPECT_EQ(imagePixel(255, 127), Red);
    EXPECT_EQ(imagePixel(256, 127), Green);
    EXPECT_EQ(imagePixel(255, 128), Blue);
}

TEST_F(CaptureTest, StretchesAnyAskedSize) {
    // The 7 x 5 case has rows of 21 bytes, so padding them to a multiple of 4 would move the last
    // pixel away from where imagePixel looks.
    for (auto [width, height] : {std::pair{2048, 2048}, std::pair{7, 5}, std::pair{2, 2}}) {
        capture(width, height);
        ASSERT_NE(screenImage, nullptr) << width << " x " << height;
        EXPECT_EQ(imagePixel(0, 0), Red) << width << " x " << height;
        EXPECT_EQ(imagePixel(width - 1, height - 1), White) << width << " x " << height;
    }
    capture(1, 1);
    ASSERT_NE(screenImage, nullptr);
    // Each channel is 255 in two of the four quadrants, so its mean is 510 / 4 = 127.5, rounded up
    // to 128.
    EXPECT_EQ(imagePixel(0, 0), (Bgr{128, 128, 128})) << "the mean of the four blocks";
}

TEST_F(CaptureTest, AbsurdSizesTakeNoImage) {
    // Two negative sides have a positive product, so checking the area alone would let -512 x -256
    // through. In 32 bits, 2147483647 squared wraps to 1, which would look like a tiny image.
    for (auto [width, height] :
         {std::pair{0, 256}, std::pair{512, 0}, std::pair{-512, 256}, std::pair{512, -256},
          std::pair{-512, -256}, std::pair{100000, 100000}, std::pair{4097, 4096},
          std::pair{2147483647, 2147483647}}) {
        capture(width, height);
        EXPECT_EQ(screenImage, nullptr) << width << " x " << height;
    }
    // 4097 x 4096 above is a single column more than this, so the two cases fix the limit from
    // both sides.
    capture(4096, 4096);
    EXPECT_NE(screenImage, nullptr) << "the largest image taken";
}

TEST_F(CaptureTest, NoDesktopGivesAWhiteImage) {
    unsetenv("DISPLAY");
    capture(16, 8);
    ASSERT_NE(screenImage, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(imagePixel(x, y), White);
}

TEST_F(CaptureTest, TextureHasTheFiltersOfUseLinear) {
    struct Case {
        std::int32_t useLinear;
        GLint magnification;
        GLint minification;
    };
    // The -7 case shows that any nonzero value, not just 1, selects linear filtering.
    for (const Case& c : {Case{0, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
                          Case{1, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
                          Case{-7, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR}}) {
        capture(64, 32);
        // A new context for each case means that no texture state carries over from the one
        // before.
        GlTestContext context(64, 64, server.display());
        ASSERT_GL_CONTEXT(context);
        Settings.useLinear = c.useLinear;
        createScreenTexture();
        // Making the texture uses up the snapshot, which is why every pass captures again.
        EXPECT_EQ(screenImage, nullptr);
        GLint bound = 0, value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), screenTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, c.magnification) << "useLinear " << c.useLinear;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, c.minification) << "useLinear " << c.useLinear;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_REPEAT);
        GLfloat environment = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(environment, static_cast<GLfloat>(GL_MODULATE));
    }
}

TEST_F(CaptureTest, TextureKeepsTheScreensColoursAndCornersAtAnyWidth) {
    // 2 texels a row make rows of 6 bytes, which the default unpack alignment of 4 would misread.
    for (auto [width, height] : {std::pair{512, 256}, std::pair{2, 2}, std::pair{2, 4},
                                 std::pair{300, 100}, std::pair{1023, 767}}) {
        capture(width, height);
        GlTestContext context(64, 64, server.display());
        ASSERT_GL_CONTEXT(context);
        createScreenTexture();
        // The size is read back from GL, not assumed equal to the requested one, so the corner
        // checks hold even if the texture was resized.
        GLint levelWidth = 0, levelHeight = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
        ASSERT_GT(levelWidth, 0);
        ASSERT_GT(levelHeight, 0);
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(levelWidth) * levelHeight * 3);
        // The vector and texel() both assume unpadded rows. With the default alignment of 4, a row
        // of 2 texels would take 8 bytes instead of 6 and the read would run past the vector's
        // end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        auto texel = [&](int x, int y) {
            const std::size_t i = (static_cast<std::size_t>(y) * levelWidth + x) * 3;
            // GL returns red first here, so the bytes are reversed to compare with the Bgr
            // constants.
            return Bgr{texels[i + 2], texels[i + 1], texels[i]};
        };
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        EXPECT_EQ(texel(0, 0), Red) << size << ": the texture's first row is the screen's top";
        EXPECT_EQ(texel(levelWidth - 1, 0), Green) << size;
        EXPECT_EQ(texel(0, levelHeight - 1), Blue) << size;
        EXPECT_EQ(texel(levelWidth - 1, levelHeight - 1), White) << size;
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4) << "the unpack alignment is left at its default";
    }
}

TEST_F(CaptureTest, WithoutAnImageTheTextureHasNone) {
    capture(0, 256);
    GlTestContext context(64, 64, server.display());
    ASSERT_GL_CONTEXT(context);
    createScreenTexture();
    // Starting from -1 proves that the 0 checked below was written by GL.
    GLint levelWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth, 0);
    EXPECT_NE(screenTexture, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
