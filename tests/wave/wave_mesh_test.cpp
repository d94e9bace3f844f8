// SPDX-License-Identifier: MIT
// The wave mesh's layout, its bounds and its normals, without a display.
#include "wave/wave_mesh.h"

#include "common/screen_size.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins down the grid that buildWaveMesh() makes from the screen size and Settings, and the two
// normal passes that follow it. Data flows one way: positions feed updateFaceNormals(), whose face
// normals feed updateSmoothNormals(), so a test that changes one stage must rerun the later ones.
// The mesh is global; the fixture resets its inputs before each test and releases it afterwards.
class WaveMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultSettings();
        screenWidth = 1024;
        screenHeight = 768;
    }
    void TearDown() override { releaseWaveMesh(); }

    void build(float columns, float rows) {
        Settings.x_div = columns;
        Settings.y_div = rows;
        buildWaveMesh();
    }

    const Float3& smoothAt(int i, int j) const {
        // Vertices are stored row by row from the bottom, with i running fastest; neither index is
        // range-checked.
        return waveMesh.smoothNormals[static_cast<std::size_t>(i + j * waveMesh.columns)];
    }
};

void expectFloat3(const Float3& actual, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
    EXPECT_FLOAT_EQ(actual.z, z) << what;
}

} // namespace

// The spacing is the screen size divided by the vertex count, not by the count less one: 1024 / 2
// = 512, so the last column stops at 512. Texture v runs downwards as y rises: 1 - 1/2 = 0.5 in
// the second row.
TEST_F(WaveMeshTest, TwoByTwoIsOneQuadOverTheLowerLeftQuarter) {
    build(2, 2);
    ASSERT_EQ(waveMesh.vertexCount(), 4u);
    expectFloat3(waveMesh.positions[0], 0, 0, 0, "bottom left");
    expectFloat3(waveMesh.positions[1], 512, 0, 0, "bottom right");
    expectFloat3(waveMesh.positions[2], 0, 384, 0, "top left");
    expectFloat3(waveMesh.positions[3], 512, 384, 0, "top right");
    expectFloat3(waveMesh.textureCoords[0], 0, 1, 0, "bottom left");
    expectFloat3(waveMesh.textureCoords[1], 0.5f, 1, 0, "bottom right");
    expectFloat3(waveMesh.textureCoords[2], 0, 0.5f, 0, "top left");
    expectFloat3(waveMesh.textureCoords[3], 0.5f, 0.5f, 0, "top right");
    for (std::size_t m = 0; m < 4; ++m) {
        expectFloat3(waveMesh.faceNormals[m], 0, 0, 0, "face normal at build");
        expectFloat3(waveMesh.smoothNormals[m], 0, 0, 0, "smooth normal at build");
    }
}

TEST_F(WaveMeshTest, DefaultGridLeavesOutTheRightAndTopStrips) {
    build(25, 19);
    ASSERT_EQ(waveMesh.vertexCount(), 475u);
    const Float3& last = waveMesh.positions.back();
    // The last vertex is (24, 18), one whole cell short of the right and top edges: x = 24 * 40.96
    // = 983.04.
    EXPECT_FLOAT_EQ(last.x, 1024.0f - 1024.0f / 25.0f);
    EXPECT_FLOAT_EQ(last.y, 768.0f - 768.0f / 19.0f);
    EXPECT_FLOAT_EQ(waveMesh.textureCoords.back().x, 24.0f / 25.0f);
    EXPECT_NEAR(waveMesh.textureCoords.back().y, 1.0f / 19.0f, 1e-6);
}

TEST_F(WaveMeshTest, AbsurdGridsGiveNoMeshOrABoundedOne) {
    struct Case {
        float columns;
        float rows;
        std::size_t vertices;
    };
    // 100000 x 100000 overflows a 32-bit product and 1e30 does not fit an int, while -4 x -4
    // multiplies to a plausible 16, so checking the product alone is not enough. The 1,048,576
    // vertices of 1024 x 1024 must still build. A 1 x 1 grid has a vertex but no cell.
    for (const Case& c : {Case{100000, 100000, 0}, Case{1e30f, 1e30f, 0}, Case{0, 19, 0},
                          Case{25, 0, 0}, Case{-5, 19, 0}, Case{25, -3, 0}, Case{-4, -4, 0},
                          Case{2, 600000, 0}, Case{1, 1, 1}, Case{1024, 1024, 1u << 20}}) {
        build(c.columns, c.rows);
        EXPECT_EQ(waveMesh.vertexCount(), c.vertices) << c.columns << " x " << c.rows;
        // Neither pass may touch memory that is not there.
        updateFaceNormals();
        updateSmoothNormals();
    }
}

TEST_F(WaveMeshTest, RebuildReplacesTheOldMesh) {
    build(25, 19);
    build(3, 2);
    EXPECT_EQ(waveMesh.vertexCount(), 6u);
    build(0, 0);
    EXPECT_EQ(waveMesh.vertexCount(), 0u);
    // The stored grid size has to shrink with the arrays, because indices are computed from
    // columns.
    EXPECT_EQ(waveMesh.columns * waveMesh.rows, 0);
}

TEST_F(WaveMeshTest, FlatMeshHasUpwardFaceNormalsAndTheListedSmoothNormals) {
    const int columns = 5;
    const int rows = 4;
    build(columns, rows);
    updateFaceNormals();
    // Five by four vertices enclose only four by three cells, so the last column and row have no
    // face normal of their own to check.
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i)
            expectFloat3(waveMesh.faceNormals[static_cast<std::size_t>(i + j * columns)], 0, 0, 1,
                         "face normal");
    updateSmoothNormals();
    for (int j = 0; j + 2 < rows; ++j)
        for (int i = 0; i + 2 < columns; ++i)
            expectFloat3(smoothAt(i, j), 0, 0, 1, "four cells");
    // Vertex (3, j) would average cells in columns 3 and 4, but column 4 has none. The sum is
    // still divided by four and not normalised again: 2 / 4 = 0.5, and 1 / 4 = 0.25 at the corner.
    for (int j = 0; j + 2 < rows; ++j)
        expectFloat3(smoothAt(columns - 2, j), 0, 0, 0.5f, "second-last column");
    for (int i = 0; i + 2 < columns; ++i)
        expectFloat3(smoothAt(i, rows - 2), 0, 0, 0.5f, "second-last row");
    expectFloat3(smoothAt(columns - 2, rows - 2), 0, 0, 0.25f, "second-last corner");
}

TEST_F(WaveMeshTest, LastColumnAndRowTakeTheNearestSmoothedNormal) {
    const int columns = 5;
    const int rows = 4;
    build(columns, rows);
    updateFaceNormals();
    updateSmoothNormals();
    for (int j = 0; j < rows; ++j) {
        // The clamp makes the top corner (4, 3) copy (3, 2), the last vertex that has a smoothed
        // normal of its own.
        const Float3& nearest = smoothAt(columns - 2, std::min(j, rows - 2));
        expectFloat3(smoothAt(columns - 1, j), nearest.x, nearest.y, nearest.z, "last column");
    }
    for (int i = 0; i < columns; ++i) {
        const Float3& nearest = smoothAt(std::min(i, columns - 2), rows - 2);
        expectFloat3(smoothAt(i, rows - 1), nearest.x, nearest.y, nearest.z, "last row");
    }
    for (const Float3& normal : waveMesh.smoothNormals)
        EXPECT_GT(normal.z, 0.0f) << "every vertex of a flat mesh faces the viewer";
}

TEST_F(WaveMeshTest, SlopedCellLeansItsNormalAgainstTheSlope) {
    build(2, 2);
    // z rises by 1 per pixel along x: the surface's normal is (-1, 0, 1) / sqrt 2.
    for (Float3& position : waveMesh.positions)
        position.z = position.x;
    updateFaceNormals();
    const float half = 1.0f / std::sqrt(2.0f);
    expectFloat3(waveMesh.faceNormals[0], -half, 0, half, "sloped along x");
    // A slope of -2 along y gives the normal (0, 2, 1), whose length is the square root of 5.
    for (Float3& position : waveMesh.positions)
        position.z = -2.0f * position.y;
    updateFaceNormals();
    const float length = std::sqrt(5.0f);
    expectFloat3(waveMesh.faceNormals[0], 0, 2.0f / length, 1.0f / length, "falling along y");
}

TEST_F(WaveMeshTest, SmoothNormalAveragesTheCellsMeetingAtTheNextVertex) {
    build(3, 3);
    // Has to run before the normal below is planted, or it would overwrite it.
    updateFaceNormals();
    // Only the cell (1, 1) leans; vertex (0, 0) averages cells (0, 0), (1, 0), (1, 1), (0, 1).
    waveMesh.faceNormals[4] = {1.0f, 0.0f, 0.0f};
    updateSmoothNormals();
    // One cell gives (1, 0, 0) and three give (0, 0, 1), so the mean is (1/4, 0, 3/4), left at
    // less than unit length.
    expectFloat3(smoothAt(0, 0), 0.25f, 0, 0.75f, "mean of four");
    expectFloat3(smoothAt(1, 1), 0.25f, 0, 0.0f, "cell (1, 1) and three missing cells");
}
