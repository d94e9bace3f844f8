// SPDX-License-Identifier: MIT
// The wave mesh's texture coordinates and face normals, bit for bit, on a 1366 x 768 screen with
// a 25 x 19 grid: each is worked out in double and rounded to float once, which for these cells
// gives other floats than working in float.
#include "wave/wave_mesh.h"

#include "common/screen_size.h"
#include "settings/settings.h"

#include "support/float_bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class WaveRoundingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultSettings();
        screenWidth = 1366;
        screenHeight = 768;
        Settings.x_div = 25;
        Settings.y_div = 19;
        buildWaveMesh();
        ASSERT_EQ(waveMesh.columns, 25);
        ASSERT_EQ(waveMesh.rows, 19);
    }
    void TearDown() override { releaseWaveMesh(); }

    static std::size_t index(int i, int j) { return static_cast<std::size_t>(i + j * 25); }
};

TEST_F(WaveRoundingTest, TextureRowsAreOneMinusTheRowRoundedOnce) {
    // 1 - j * (1/19), rounded once; the float product rounded first gives the neighbours.
    const struct {
        int row;
        std::uint32_t v;
    } cases[] = {{12, 0x3ebca1afu}, {15, 0x3e579436u}, {17, 0x3dd79435u}, {18, 0x3d579434u}};
    for (const auto& c : cases)
        EXPECT_EQ(floatBits(waveMesh.textureCoords[index(7, c.row)].y), c.v) << "row " << c.row;
}

TEST_F(WaveRoundingTest, FaceNormalIsTheDoubleCrossProductRoundedOnce) {
    const struct {
        float z0, z1, z2; // heights of the cell's corners (i, j), (i + 1, j), (i + 1, j + 1)
        std::uint32_t x, y, z;
    } cases[] = {
        {10.0f, 0.0f, 5.0f, 0x3e36ff35u, 0xbdf75eb1u, 0x3f79f949u},
        {1.0f, 2.0f, 3.0f, 0xbc95db19u, 0xbcca921fu, 0x3f7fe0feu},
        {9.5f, -9.5f, 4.75f, 0x3e9f8c77u, 0xbea1c145u, 0x3f656a0bu},
    };
    for (const auto& c : cases) {
        waveMesh.positions[index(3, 2)].z = c.z0;
        waveMesh.positions[index(4, 2)].z = c.z1;
        waveMesh.positions[index(4, 3)].z = c.z2;
        updateFaceNormals();
        const Float3& n = waveMesh.faceNormals[index(3, 2)];
        EXPECT_EQ(floatBits(n.x), c.x) << c.z0 << " " << c.z1 << " " << c.z2;
        EXPECT_EQ(floatBits(n.y), c.y) << c.z0 << " " << c.z1 << " " << c.z2;
        EXPECT_EQ(floatBits(n.z), c.z) << c.z0 << " " << c.z1 << " " << c.z2;
    }
}

} // namespace
