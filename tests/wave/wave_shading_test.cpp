// SPDX-License-Identifier: MIT
// Smooth and faceted shading of the wave mesh as drawn: a mesh folded along one column, lit by
// the scene's light, its vertex colours recorded in feedback mode and its pixels read back,
// against the lighting equation with the normals that each shading rule gives.
#include "render/frame_driver.h"
#include "settings/settings.h"
#include "wave/wave_mesh.h"

#include <gtest/gtest.h>

#include "gl_feedback.h"
#include "scene_model.h"
#include "scene_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace scene_model;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int Columns = 9;
constexpr int Rows = 5;
// The mesh is flat up to this column and falls away from the viewer beyond it, one unit of
// depth per pixel, so that every cell is planar: flat cells left of it, tilted ones right.
constexpr int FoldColumn = 5;

double columnX(int i) {
    return i * (static_cast<double>(ScreenWidth) / Columns);
}
double rowY(int j) {
    return j * (static_cast<double>(ScreenHeight) / Rows);
}
double columnZ(int i) {
    return i <= FoldColumn ? 0.0 : -(columnX(i) - columnX(FoldColumn));
}

// The normal of the plane of the cells between columns i and i + 1.
Vec3 cellNormal(int i) {
    const double slope = (columnZ(i + 1) - columnZ(i)) / (columnX(i + 1) - columnX(i));
    return unit({-slope, 0, 1});
}

// The smoothed normal of vertex (i, j): the mean of the cells (i, j), (i + 1, j), (i + 1, j + 1)
// and (i, j + 1) that meet at vertex (i + 1, j + 1), cells beyond the mesh counting nothing.
Vec3 smoothNormal(int i, int j) {
    Vec3 sum{0, 0, 0};
    for (int ci : {i, i + 1})
        for (int cj : {j, j + 1})
            if (ci <= Columns - 2 && cj <= Rows - 2)
                sum = sum + cellNormal(ci);
    return sum;
}

Vec3 eyeAt(int i, int j) {
    return eyePoint(Camera{}, {columnX(i), rowY(j), columnZ(i)}, ScreenWidth, ScreenHeight);
}

double litAt(int i, int j, Vec3 normal) {
    return litChannel(eyeAt(i, j), normal, 1.0);
}

class WaveShadingTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        Settings.Mode = 5; // no formula: the heights the test sets stay
        Settings.enableMovement = 0;
        Settings.x_div = Columns;
        Settings.y_div = Rows;
        Settings.xyGoraud = smooth() ? 1 : 0;
        ASSERT_TRUE(run.start());
        for (int j = 0; j < Rows; ++j)
            for (int i = 0; i < Columns; ++i)
                waveMesh.positions[static_cast<std::size_t>(i + j * Columns)].z =
                    static_cast<float>(columnZ(i));
    }

    static bool smooth() { return GetParam(); }

    // The colour that vertex (i, j) has in the quad of cell (ci, cj) under the shading rule.
    static double vertexColour(int i, int j, int ci) {
        return litAt(i, j, smooth() ? smoothNormal(i, j) : cellNormal(ci));
    }

    SceneRun run{ScreenWidth, ScreenHeight};
};

std::string shadingName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Smooth" : "Faceted";
}

} // namespace

TEST_P(WaveShadingTest, EveryVertexIsLitWithTheNormalOfItsShadingRule) {
    const std::vector<FeedbackPrimitive> primitives = recordFeedback([] { drawFrame(nullptr); });
    ASSERT_FALSE(primitives.empty());
    for (const FeedbackPrimitive& primitive : primitives) {
        int cellI = Columns, cellJ = Rows;
        for (const FeedbackVertex& v : primitive.vertices) {
            cellI = std::min(cellI, static_cast<int>(std::lround(v.s * Columns)));
            cellJ = std::min(cellJ, static_cast<int>(std::lround((1.0 - v.t) * Rows)));
        }
        for (const FeedbackVertex& v : primitive.vertices) {
            const int i = static_cast<int>(std::lround(v.s * Columns));
            const int j = static_cast<int>(std::lround((1.0 - v.t) * Rows));
            // The normals of the last column and row of vertices are the implementation's own.
            if (smooth() && (i == Columns - 1 || j == Rows - 1))
                continue;
            const double expected = vertexColour(i, j, cellI);
            const std::string what = "vertex (" + std::to_string(i) + ", " + std::to_string(j) +
                                     ") of cell (" + std::to_string(cellI) + ", " +
                                     std::to_string(cellJ) + ")";
            EXPECT_NEAR(v.red, expected, 0.004) << what;
            EXPECT_NEAR(v.green, expected, 0.004) << what;
            EXPECT_NEAR(v.blue, expected, 0.004) << what;
        }
    }
}

// Across the fold the faceted mesh shows a crease, the step between the flat cell's and the
// tilted cell's lighting; the smooth mesh shows none, both sides having the colours of the
// fold's shared vertices.
TEST_P(WaveShadingTest, TheFoldShowsAsACreaseOnlyWhenFaceted) {
    const std::vector<std::uint8_t> frame = run.drawAndRead();
    // Mid-way along the fold's edge in the two lower rows of cells, which lie in the white
    // block of the desktop picture.
    for (int j : {0, 1}) {
        const Vec3 lower = windowPoint(eyeAt(FoldColumn, j), ScreenWidth, ScreenHeight);
        const Vec3 upper = windowPoint(eyeAt(FoldColumn, j + 1), ScreenWidth, ScreenHeight);
        const int x = static_cast<int>(lower.x);
        const int y = ScreenHeight - 1 - static_cast<int>((lower.y + upper.y) / 2);
        const double left = 255.0 *
                            (vertexColour(FoldColumn, j, FoldColumn - 1) +
                             vertexColour(FoldColumn, j + 1, FoldColumn - 1)) /
                            2;
        const double right = 255.0 *
                             (vertexColour(FoldColumn, j, FoldColumn) +
                              vertexColour(FoldColumn, j + 1, FoldColumn)) /
                             2;
        const FramePixel leftPixel = framePixel(frame, ScreenWidth, x - 2, y);
        const FramePixel rightPixel = framePixel(frame, ScreenWidth, x + 2, y);
        const std::string what = "row of cells " + std::to_string(j);
        EXPECT_NEAR(leftPixel.red, left, 3.0) << what;
        EXPECT_NEAR(leftPixel.blue, left, 3.0) << what;
        EXPECT_NEAR(rightPixel.red, right, 3.0) << what;
        EXPECT_NEAR(rightPixel.blue, right, 3.0) << what;
        if (smooth())
            EXPECT_NEAR(leftPixel.green, rightPixel.green, 3.0) << what;
        else
            EXPECT_GT(leftPixel.green - rightPixel.green, 40) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Shading, WaveShadingTest, ::testing::Bool(), shadingName);
