// SPDX-License-Identifier: MIT
// A wave run's frames drawn in-process on a private Xvfb with a known desktop picture, read back
// from the back buffer: where the picture lies, which way up, in which colours.
#include "capture/capture.h"
#include "common/screen_size.h"
#include "common/wave_centre.h"
#include "explode/piece_list.h"
#include "render/camera_motion.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "settings/settings.h"
#include "wave/wave_mesh.h"

#include <gtest/gtest.h>

#include "support/gl_test_context.h"
#include "support/quadrant_desktop.h"
#include "support/xvfb_server.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// At rest the picture's plane lies 300 units in front of the eye, where the 120-degree view is
// 600 tan 60 units high: window pixels per picture unit.
const double PixelsPerUnit = (ScreenHeight / 2.0) / (300.0 * std::tan(60.0 * M_PI / 180.0));

struct Pixel {
    int red;
    int green;
    int blue;
    bool black() const { return red == 0 && green == 0 && blue == 0; }
};

class WaveFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        setenv("DISPLAY", server.display().c_str(), 1);
        setDefaultSettings();
        Settings.Mode = 1;
        Settings.enableMovement = 0;
        Settings.xyAmplitude = 0.0f;
        frameCounter = 0;
    }

    void TearDown() override { endRun(); }

    // What the end of a run frees: the pieces (built in every mode) while their context lives,
    // then the context, the mesh and any image not uploaded.
    void endRun() {
        pieceList.destroyAll();
        context.reset();
        releaseWaveMesh();
        releaseScreenImage();
    }

    // The snapshot comes first: the test's window would otherwise cover the desktop.
    void startRun() {
        captureDesktop();
        context = std::make_unique<GlTestContext>(ScreenWidth, ScreenHeight, server.display());
        ASSERT_GL_CONTEXT(*context);
        setupScene();
        createScreenTexture();
    }

    std::vector<std::uint8_t> drawAndRead() {
        drawFrame(nullptr);
        return context->readBackBuffer();
    }

    static Pixel at(const std::vector<std::uint8_t>& frame, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * ScreenWidth + x) * 3;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    std::unique_ptr<GlTestContext> context;
};

// The first and last lit pixel along a row or a column; -1 when none.
std::pair<int, int> litSpan(const std::vector<std::uint8_t>& frame, bool alongRow, int line) {
    int first = -1, last = -1;
    const int length = alongRow ? ScreenWidth : ScreenHeight;
    for (int k = 0; k < length; ++k) {
        const int x = alongRow ? k : line;
        const int y = alongRow ? line : k;
        const std::size_t i = (static_cast<std::size_t>(y) * ScreenWidth + x) * 3;
        if (frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 0) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    return {first, last};
}

} // namespace

TEST_F(WaveFrameTest, SceneMeasuresTheScreenAndCentresTheWave) {
    startRun();
    EXPECT_EQ(screenWidth, ScreenWidth);
    EXPECT_EQ(screenHeight, ScreenHeight);
    EXPECT_EQ(OffsetX, 512.0f);
    EXPECT_EQ(OffsetY, 384.0f);
    EXPECT_EQ(waveMesh.vertexCount(), 25u * 19u);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    for (GLenum capability : {GL_CULL_FACE, GL_DEPTH_TEST, GL_NORMALIZE, GL_TEXTURE_2D, GL_LIGHTING,
                              GL_LIGHT0, GL_COLOR_MATERIAL})
        EXPECT_TRUE(glIsEnabled(capability)) << "capability " << capability;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WaveFrameTest, FlatPictureIsUprightCentredInItsColoursWithTheStripsMissing) {
    startRun();
    const std::vector<std::uint8_t> frame = drawAndRead();
    const double centreX = ScreenWidth / 2.0, centreY = ScreenHeight / 2.0;
    // Window columns and rows (from the top) where the mesh's edges land.
    const double left = centreX - 512.0 * PixelsPerUnit;
    const double right = centreX + (512.0 - 1024.0 / 25.0) * PixelsPerUnit;
    const double top = centreY - (384.0 - 768.0 / 19.0) * PixelsPerUnit;
    const double bottom = centreY + 384.0 * PixelsPerUnit;
    EXPECT_NEAR(2.0 * 512.0 * PixelsPerUnit / ScreenWidth, 0.74, 0.005);

    for (int row : {250, 500}) {
        const auto span = litSpan(frame, true, row);
        EXPECT_NEAR(span.first, left, 2.0) << "left edge on row " << row;
        EXPECT_NEAR(span.second, right, 2.0) << "right edge on row " << row;
    }
    for (int column : {300, 700}) {
        const auto span = litSpan(frame, false, column);
        EXPECT_NEAR(span.first, top, 2.0) << "top edge in column " << column;
        EXPECT_NEAR(span.second, bottom, 2.0) << "bottom edge in column " << column;
    }

    // The desktop's red top-left block is top left on the screen, and red.
    const int leftX = static_cast<int>((left + centreX) / 2),
              rightX = static_cast<int>((right + centreX) / 2);
    const int topY = static_cast<int>((top + centreY) / 2),
              bottomY = static_cast<int>((bottom + centreY) / 2);
    const Pixel red = at(frame, leftX, topY);
    EXPECT_GT(red.red, 120);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(red.blue, 0);
    const Pixel green = at(frame, rightX, topY);
    EXPECT_EQ(green.red, 0);
    EXPECT_GT(green.green, 120);
    EXPECT_EQ(green.blue, 0);
    const Pixel blue = at(frame, leftX, bottomY);
    EXPECT_EQ(blue.red, 0);
    EXPECT_EQ(blue.green, 0);
    EXPECT_GT(blue.blue, 120);
    const Pixel white = at(frame, rightX, bottomY);
    EXPECT_GT(white.red, 120);
    EXPECT_EQ(white.red, white.green);
    EXPECT_EQ(white.green, white.blue);

    // A black border all round.
    for (auto [x, y] : {std::pair{20, 384}, std::pair{1000, 384}, std::pair{512, 20},
                        std::pair{512, 750}, std::pair{0, 0}, std::pair{1023, 767}})
        EXPECT_TRUE(at(frame, x, y).black()) << "at " << x << ", " << y;
}

TEST_F(WaveFrameTest, MovementAndAmplitudeChangeEveryFrame) {
    Settings.enableMovement = 1;
    Settings.xyAmplitude = 50.0f;
    // A zoom that stands at scale 1, so that the picture is large from the first frame on.
    Settings.zoom0 = 10.0f;
    startRun();
    std::vector<std::uint8_t> previous = drawAndRead();
    for (int frame = 1; frame < 4; ++frame) {
        const std::vector<std::uint8_t> current = drawAndRead();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < current.size(); ++i)
            changed += current[i] != previous[i];
        EXPECT_GT(changed, 1000u) << "frame " << frame;
        previous = current;
    }
}

TEST_F(WaveFrameTest, WithoutMovementTheCameraStaysAtRest) {
    Settings.zoom0 = 4.0f;
    Settings.rotX0 = 15.0f;
    Settings.rotX1 = 0.0f;
    startRun();
    for (int frame = 0; frame < 3; ++frame)
        drawFrame(nullptr);
    EXPECT_EQ(cameraTransform.scale, 1.0f);
    EXPECT_EQ(cameraTransform.rotation.x, 0.0f);
    EXPECT_EQ(frameCounter, 3u);
}

TEST_F(WaveFrameTest, ModesWithoutAFormulaShowTheFlatPicture) {
    startRun();
    drawFrame(nullptr);
    const std::vector<std::uint8_t> flat = drawAndRead();
    Settings.Mode = 5;
    Settings.xyAmplitude = 50.0f;
    drawFrame(nullptr);
    EXPECT_EQ(drawAndRead(), flat);
}

TEST_F(WaveFrameTest, FrameCounterWrapsToZero) {
    startRun();
    frameCounter = 4294967295u;
    drawFrame(nullptr);
    EXPECT_EQ(frameCounter, 0u);
}

TEST_F(WaveFrameTest, EmptyOrCelllessGridsDrawOnlyTheBackground) {
    for (float divisions : {0.0f, 1.0f, -3.0f, 100000.0f}) {
        Settings.x_div = divisions;
        Settings.y_div = divisions;
        startRun();
        const std::vector<std::uint8_t> frame = drawAndRead();
        EXPECT_EQ(litSpan(frame, true, 384).first, -1) << divisions;
        endRun();
    }
}

TEST(SceneOnAnOddScreen, WaveCentreIsTheTruncatedHalf) {
    XvfbServer server(1023, 767);
    ASSERT_TRUE(server.started()) << "cannot start Xvfb";
    setenv("DISPLAY", server.display().c_str(), 1);
    setDefaultSettings();
    GlTestContext context(64, 64, server.display());
    ASSERT_GL_CONTEXT(context);
    setupScene();
    EXPECT_EQ(screenWidth, 1023);
    EXPECT_EQ(screenHeight, 767);
    EXPECT_EQ(OffsetX, 511.0f);
    EXPECT_EQ(OffsetY, 383.0f);
    pieceList.destroyAll();
    releaseWaveMesh();
}
