// SPDX-License-Identifier: MIT
// The four wave formulas and the modes without one, on a mesh without a display.
#include "wave/wave_heights.h"

#include "common/screen_size.h"
#include "common/wave_centre.h"
#include "render/frame_driver.h"
#include "settings/settings.h"
#include "wave/wave_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Checks the z values that updateWaveHeights() writes into the global waveMesh. Each test builds a
// grid first, then sets the mode, calls the update and reads the positions back, comparing them
// with constants, with an earlier copy or with expectedHeight(), a separate evaluation in double.
// Settings, screen size, offsets and frame counter are shared by the whole process, so the fixture
// sets them before each test and releases the mesh after it.
class WaveHeightsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultSettings();
        screenWidth = 1024;
        screenHeight = 768;
        OffsetX = 512.0f;
        OffsetY = 384.0f;
        frameCounter = 0;
    }
    void TearDown() override {
        releaseWaveMesh();
        frameCounter = 0;
    }

    void build(float columns, float rows) {
        Settings.x_div = columns;
        Settings.y_div = rows;
        buildWaveMesh();
    }

    // Returns a copy, so heights saved before an update can be compared with those after it.
    std::vector<float> heights() const {
        std::vector<float> z;
        for (const Float3& position : waveMesh.positions)
            z.push_back(position.z);
        return z;
    }
};

// The formula of each mode for one vertex, written out in the order of its terms.
double expectedHeight(int mode, double x, double y, double t) {
    const SettingsRecord& s = Settings;
    const double dx = x - static_cast<double>(OffsetX);
    const double dy = y - static_cast<double>(OffsetY);
    // The f suffixes matter: each constant is the float nearest to the decimal, widened to double.
    // Plain double literals would differ slightly and could break the exact comparison.
    const double k1 = 0.0001f, kt = 0.0025f, k6 = 0.000001f, k62 = 0.000002f, quarter = 0.25f,
                 three = 3.0f;
    const double a = s.xyAmplitude, f1 = s.xyFrequency1, f2 = s.xyFrequency2, sx = s.xySizeX,
                 sy = s.xySizeY;
    switch (mode) {
    case 1:
        return (std::cos(((dy * sy) * k1) + ((t * f2) * kt)) +
                std::cos(((dx * sx) * k1) + ((t * f1) * kt))) *
               a;
    case 2:
        return (std::sin(dy + ((t * f2) * kt)) * std::sin(dx + ((t * f1) * kt))) * a;
    case 3:
        return std::sin((((dx * dx) * sx) * k6 + ((dy * dy) * sy) * k6) + ((t * f1) * kt)) * a;
    // Stands for mode 4, as the caller passes 1 to 4 only.
    default:
        return (std::cos(((((dx * dx) * sx) * k6 + ((dy * dy) * sy) * k62) * quarter) +
                         ((t * f1) * kt)) *
                a) *
               three;
    }
}

} // namespace

TEST_F(WaveHeightsTest, CentreAtTimeZero) {
    // A 4 x 4 grid over 1024 x 768 has its vertex (2, 2) at the centre (512, 384).
    build(4, 4);
    const std::size_t centre = 2 + 2 * 4;
    ASSERT_EQ(waveMesh.positions[centre].x, 512.0f);
    ASSERT_EQ(waveMesh.positions[centre].y, 384.0f);
    Settings.xyAmplitude = 10.0f;
    struct Case {
        int mode;
        float height;
    };
    // At the centre dx, dy and t are zero, so each cosine is 1 and each sine 0, whatever the
    // frequencies and sizes: mode 1 gives (1 + 1) * 10 = 20, mode 4 gives 1 * 10 * 3 = 30.
    for (const Case& c : {Case{1, 20.0f}, Case{2, 0.0f}, Case{3, 0.0f}, Case{4, 30.0f}}) {
        Settings.Mode = c.mode;
        updateWaveHeights();
        EXPECT_FLOAT_EQ(waveMesh.positions[centre].z, c.height) << "Mode " << c.mode;
    }
}

TEST_F(WaveHeightsTest, EveryVertexGetsItsModesFormulaExactly) {
    build(25, 19);
    Settings.xyAmplitude = 50.0f;
    Settings.xyFrequency1 = 30.0f;
    Settings.xyFrequency2 = 20.0f;
    Settings.xySizeX = 60.0f;
    Settings.xySizeY = 45.0f;
    for (int mode = 1; mode <= 4; ++mode)
        for (std::uint32_t t : {0u, 1u, 1234u, 4294967295u}) {
            Settings.Mode = mode;
            frameCounter = t;
            updateWaveHeights();
            // Exact equality: the result is worked out in double and rounded to float once, so
            // rounding between terms can fail here.
            for (const Float3& p : waveMesh.positions)
                ASSERT_EQ(p.z, static_cast<float>(expectedHeight(mode, p.x, p.y, t)))
                    << "Mode " << mode << " T " << t << " at (" << p.x << ", " << p.y << ")";
        }
}

TEST_F(WaveHeightsTest, ModesWithoutAFormulaStayFlat) {
    build(25, 19);
    Settings.xyAmplitude = 50.0f;
    for (int mode : {5, -1, 0, 1000}) {
        Settings.Mode = mode;
        for (std::uint32_t t : {0u, 17u, 999u}) {
            frameCounter = t;
            updateWaveHeights();
            for (float z : heights())
                ASSERT_EQ(z, 0.0f) << "Mode " << mode;
        }
    }
}

TEST_F(WaveHeightsTest, ZeroAmplitudeKeepsEveryModeFlat) {
    build(25, 19);
    Settings.xyAmplitude = 0.0f;
    for (int mode = 1; mode <= 4; ++mode) {
        Settings.Mode = mode;
        frameCounter = 321;
        updateWaveHeights();
        // Negative zero equals 0.0f, so a negative wave value times zero amplitude still passes.
        for (float z : heights())
            ASSERT_EQ(z, 0.0f) << "Mode " << mode;
    }
}

TEST_F(WaveHeightsTest, SettingsAModeDoesNotUseChangeNothing) {
    build(25, 19);
    // A nonzero time is needed: at 0 the frequencies are multiplied away, and a wrongly used one
    // would go unnoticed.
    frameCounter = 77;
    Settings.Mode = 2;
    updateWaveHeights();
    const std::vector<float> modeTwo = heights();
    Settings.xySizeX = 7.0f;
    Settings.xySizeY = 3.0f;
    updateWaveHeights();
    EXPECT_EQ(heights(), modeTwo) << "sizes in Mode 2";
    for (int mode : {3, 4}) {
        Settings.Mode = mode;
        updateWaveHeights();
        const std::vector<float> before = heights();
        Settings.xyFrequency2 = Settings.xyFrequency2 + 17.0f;
        updateWaveHeights();
        EXPECT_EQ(heights(), before) << "second frequency in Mode " << mode;
    }
}

TEST_F(WaveHeightsTest, NoMeshNoUpdate) {
    // Zero columns leave no vertices, and the update has to cope with the empty mesh.
    build(0, 19);
    Settings.Mode = 1;
    updateWaveHeights();
    EXPECT_EQ(waveMesh.vertexCount(), 0u);
}
