// SPDX-License-Identifier: MIT
// The explode effect's frames, read back from a run on a private Xvfb whose desktop shows four
// coloured quadrants: the first frame is the wall, later frames show pieces flying towards the
// viewer, and with trails on spark clouds behind them.
#include "capture/capture.h"
#include "explode/piece_list.h"
#include "render/frame_driver.h"
#include "render/scene.h"

#include "explode_fixture.h"
#include "support/gl_test_context.h"
#include "support/quadrant_desktop.h"
#include "support/root_picture.h"
#include "support/display_variable.h"
#include "support/xvfb_server.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
// The view: 120 degrees high, near 10, far 10000, the picture 300 in front of the eye.
constexpr double HalfViewTangent = 1.7320508075688772; // tan 60 degrees
constexpr double Aspect = 640.0 / 480.0;
constexpr double NearPlane = 10.0;
constexpr double FarPlane = 10000.0;
constexpr double PictureDistance = 300.0;

struct WindowPoint {
    int column;   // from the left
    int row;      // from the top
    double depth; // as the depth buffer holds it
};

// Where a point of the wall's coordinates lands in the window with the camera at rest.
WindowPoint project(const Float3& point) {
    const double ex = point.x - ScreenWidth / 2.0;
    const double ey = point.y - ScreenHeight / 2.0;
    const double ez = point.z - PictureDistance;
    const double ndcX = ex / (-ez * HalfViewTangent * Aspect);
    const double ndcY = ey / (-ez * HalfViewTangent);
    const double ndcZ = (FarPlane + NearPlane) / (FarPlane - NearPlane) +
                        2 * FarPlane * NearPlane / ((FarPlane - NearPlane) * ez);
    return {static_cast<int>(std::floor((ndcX + 1) * ScreenWidth / 2)),
            ScreenHeight - 1 - static_cast<int>(std::floor((ndcY + 1) * ScreenHeight / 2)),
            (ndcZ + 1) / 2};
}

struct Picture {
    std::vector<std::uint8_t> rgb;
    Rgb at(int column, int row) const {
        const std::size_t offset = (static_cast<std::size_t>(row) * ScreenWidth + column) * 3;
        return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
    }
};

bool isBlack(const Rgb& c) {
    return c.red < 8 && c.green < 8 && c.blue < 8;
}

// The dominant colour of the quadrant picture at a desktop pixel (y from the top).
Rgb quadrantAt(int x, int y) {
    return quadrantPicture(x, y, ScreenWidth, ScreenHeight);
}

// Whether a lit, textured pixel shows the given pure colour: its strong channels clearly above
// its weak ones.
bool shows(const Rgb& pixel, const Rgb& colour) {
    int strongest = 255;
    int weakest = 0;
    for (auto [value, wanted] : {std::pair{pixel.red, colour.red},
                                 {pixel.green, colour.green},
                                 {pixel.blue, colour.blue}}) {
        if (wanted > 127)
            strongest = std::min(strongest, static_cast<int>(value));
        else
            weakest = std::max(weakest, static_cast<int>(value));
    }
    return strongest > 150 && strongest > weakest + 100;
}

class ExplodePictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server = std::make_unique<XvfbServer>(ScreenWidth, ScreenHeight);
        ASSERT_TRUE(showQuadrantPicture(*server, ScreenWidth, ScreenHeight));
        displayVariable = std::make_unique<DisplayVariable>(server->display());

        pieceList.destroyAll();
        setDefaultSettings();
        Settings.Mode = 0;
        Settings.enableMovement = 0;
        Settings.x_div = 8;
        Settings.y_div = 6;
        Settings.useTrails = 0;
        // The snapshot comes first, before any window of ours covers the desktop.
        captureDesktop();
        context = std::make_unique<GlTestContext>(ScreenWidth, ScreenHeight, server->display());
        ASSERT_GL_CONTEXT(*context);
        startRun();
        createScreenTexture();
    }

    void TearDown() override {
        pieceList.destroyAll();
        context.reset();
        releaseScreenImage();
        displayVariable.reset();
        server.reset();
    }

    // Sets the scene up afresh and seeds the generator, so a run can be repeated exactly.
    static void startRun() {
        pieceList.destroyAll();
        setupScene();
        seedRandom(TestSeed);
    }

    Picture frame() const {
        drawFrame(nullptr);
        return {context->readBackBuffer()};
    }

    static double depthAt(const WindowPoint& point) {
        GLfloat depth = 0;
        glReadBuffer(GL_BACK);
        glReadPixels(point.column, ScreenHeight - 1 - point.row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &depth);
        return depth;
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<GlTestContext> context;
    std::unique_ptr<DisplayVariable> displayVariable;
};

TEST_F(ExplodePictureTest, TheFirstFrameShowsTheDesktopAsAnUprightWall) {
    ASSERT_EQ(screenWidth, ScreenWidth);
    ASSERT_EQ(pieceList.size(), 48u);
    const Picture picture = frame();
    const float cellWidth = 80;
    const float cellHeight = 60;
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 6; ++row)
            for (float across : {0.25f, 0.5f, 0.75f})
                for (float up : {0.25f, 0.5f, 0.75f}) {
                    const Float3 wallPoint((static_cast<float>(column) + across) * cellWidth,
                                           (static_cast<float>(row) + up) * cellHeight, 0.0f);
                    const WindowPoint at = project(wallPoint);
                    const Rgb expected =
                        quadrantAt(static_cast<int>(wallPoint.x),
                                   ScreenHeight - 1 - static_cast<int>(wallPoint.y));
                    const Rgb seen = picture.at(at.column, at.row);
                    EXPECT_TRUE(shows(seen, expected))
                        << "cell " << column << "," << row << " at " << at.column << "," << at.row
                        << ": " << int(seen.red) << " " << int(seen.green) << " " << int(seen.blue);
                }
    // Around the wall the view is black.
    for (const Float3& outside :
         {Float3(-40, -40, 0), Float3(680, 520, 0), Float3(-40, 240, 0), Float3(320, 530, 0)}) {
        const WindowPoint at = project(outside);
        EXPECT_TRUE(isBlack(picture.at(at.column, at.row))) << at.column << "," << at.row;
    }
}

TEST_F(ExplodePictureTest, LaterFramesShowPiecesFlyingTowardsTheViewer) {
    const Piece* nearest = nullptr;
    for (int frameNumber = 0; frameNumber < 300 && nearest == nullptr; ++frameNumber) {
        for (std::size_t k = 0; k < pieceList.size(); ++k) {
            const Piece* piece = pieceList.at(k);
            if (!piece->resting && piece->position.z > 100 && piece->generation == 0)
                nearest = piece;
        }
        if (nearest == nullptr)
            frame();
    }
    ASSERT_NE(nearest, nullptr) << "no piece flew towards the viewer";
    const WindowPoint at = project(nearest->position);
    ASSERT_GE(at.column, 0);
    ASSERT_LT(at.column, ScreenWidth);
    ASSERT_GE(at.row, 0);
    ASSERT_LT(at.row, ScreenHeight);
    const Picture picture = frame();
    EXPECT_FALSE(isBlack(picture.at(at.column, at.row)));
    // Something nearer than the wall is drawn where the piece is.
    EXPECT_LT(depthAt(at), project(Float3(0, 0, 0)).depth);
    EXPECT_LT(depthAt(at), project(Float3(0, 0, 90)).depth);
}

struct WindowBox {
    int left, top, right, bottom;
    bool holds(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

// The window rectangle that a cloud of the largest size drawn at a trail slot can cover.
WindowBox cloudBox(const Float3& slot) {
    constexpr float Half = 40.0f; // half the side of the largest cloud on an 80 x 80 cell
    WindowBox box{ScreenWidth, ScreenHeight, -1, -1};
    for (float dx : {-Half, Half})
        for (float dy : {-Half, Half})
            for (float dz : {-Half, Half}) {
                const WindowPoint corner = project(Float3(slot.x + dx, slot.y + dy, slot.z + dz));
                box.left = std::min(box.left, corner.column - 1);
                box.right = std::max(box.right, corner.column + 1);
                box.top = std::min(box.top, corner.row - 1);
                box.bottom = std::max(box.bottom, corner.row + 1);
            }
    return box;
}

TEST_F(ExplodePictureTest, TrailsShowSparkCloudsBehindFlyingPieces) {
    constexpr int Frames = 25;
    // The same run twice, with trails on all along, and with them off in the last frame only.
    Settings.useTrails = 1;
    for (int frameNumber = 1; frameNumber < Frames; ++frameNumber)
        frame();
    std::vector<WindowBox> trailBoxes;
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        const Piece& piece = *pieceList.at(k);
        if (piece.resting)
            continue;
        for (int slot = 0; slot < piece.trailLength; ++slot)
            if (piece.trail[slot].x > -10000 && piece.trail[slot].z < PictureDistance - 60)
                trailBoxes.push_back(cloudBox(piece.trail[slot]));
    }
    ASSERT_FALSE(trailBoxes.empty());
    const Picture withTrails = frame();

    startRun();
    for (int frameNumber = 1; frameNumber < Frames; ++frameNumber)
        frame();
    Settings.useTrails = 0;
    const Picture withoutTrails = frame();

    int sparkPixels = 0;
    int strayPixels = 0;
    for (int row = 0; row < ScreenHeight; ++row)
        for (int column = 0; column < ScreenWidth; ++column) {
            const Rgb on = withTrails.at(column, row);
            const Rgb off = withoutTrails.at(column, row);
            if (on.red == off.red && on.green == off.green && on.blue == off.blue)
                continue;
            ++sparkPixels;
            const bool onATrail =
                std::any_of(trailBoxes.begin(), trailBoxes.end(),
                            [&](const WindowBox& box) { return box.holds(column, row); });
            strayPixels += onATrail ? 0 : 1;
        }
    EXPECT_GT(sparkPixels, 50);
    EXPECT_EQ(strayPixels, 0);
}

} // namespace
