// SPDX-License-Identifier: MIT
// The scene set-up builds the wall and the SparkClouds in every Mode, trails on or off, from the
// generator it has just seeded with the calendar time, and the wave modes' frames leave that wall
// alone. The test executable is linked with the linker's --wrap=time, so that the test chooses
// what the calendar time reads.
#include "explode/piece_list.h"
#include "explode/spark_clouds.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "wave/wave_mesh.h"

#include "explode_fixture.h"
#include "support/gl_test_context.h"

#include <GL/gl.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {
std::optional<std::time_t> fixedTime;
} // namespace

extern "C" std::time_t __real_time(std::time_t* result);

// The calendar time: the test's fixed value while one is set, the real one otherwise.
extern "C" std::time_t __wrap_time(std::time_t* result) {
    if (!fixedTime)
        return __real_time(result);
    if (result != nullptr)
        *result = *fixedTime;
    return *fixedTime;
}

namespace {

constexpr std::time_t RunStart = 1766210401;

struct SceneCase {
    std::int32_t mode;
    bool useTrails;
};

class SceneBuildsTest : public ExplodeTest, public ::testing::WithParamInterface<SceneCase> {
  protected:
    void SetUp() override {
        ExplodeTest::SetUp();
        context = std::make_unique<GlTestContext>(64, 64);
        ASSERT_GL_CONTEXT(*context);
        fixedTime = RunStart;
    }
    void TearDown() override {
        fixedTime.reset();
        ExplodeTest::TearDown();
        context.reset();
        releaseWaveMesh();
    }

    std::unique_ptr<GlTestContext> context;
};

TEST_P(SceneBuildsTest, BuildsTheWallAndTheCloudsFromTheFreshSeed) {
    Settings.Mode = GetParam().mode;
    Settings.useTrails = GetParam().useTrails ? 1 : 0;
    Settings.x_div = 5;
    Settings.y_div = 4;
    std::fill(std::begin(sparkClouds), std::end(sparkClouds), 0u);
    // Draws made before the set-up must not count: it seeds afresh.
    seedRandom(7);
    randomDraw();

    setupScene();

    ASSERT_EQ(pieceList.size(), 20u);
    for (std::size_t k = 0; k < pieceList.size(); ++k)
        EXPECT_FALSE(pieceList.at(k)->exploded) << k;
    // The clouds' points are drawn, their lists left to the first trail.
    for (int index = 0; index < SparkCloudCount; ++index)
        ASSERT_EQ(sparkClouds[index], 0u) << "cloud " << index;

    // The generator's next draws are those after the clouds' draws from the time as seed: per
    // cloud i one draw for its count n = draw mod 5 + i / 160 + 5, then three draws per point.
    std::uint32_t afterSetup[4];
    for (std::uint32_t& draw : afterSetup)
        draw = static_cast<std::uint32_t>(randomDraw());
    seedRandom(static_cast<std::uint32_t>(RunStart));
    for (int index = 0; index < SparkCloudCount; ++index) {
        const int points = randomDraw() % 5 + index / 160 + 5;
        for (int draw = 0; draw < 3 * points; ++draw)
            randomDraw();
    }
    for (std::uint32_t draw : afterSetup)
        EXPECT_EQ(draw, static_cast<std::uint32_t>(randomDraw()));
    compileSparkClouds();
    for (int index = 0; index < SparkCloudCount; ++index)
        ASSERT_TRUE(glIsList(sparkClouds[index])) << "cloud " << index;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SceneBuildsTest,
                         ::testing::Values(SceneCase{0, false}, SceneCase{0, true},
                                           SceneCase{1, false}, SceneCase{1, true},
                                           SceneCase{2, false}, SceneCase{2, true},
                                           SceneCase{3, false}, SceneCase{3, true},
                                           SceneCase{4, false}, SceneCase{4, true}),
                         [](const ::testing::TestParamInfo<SceneCase>& param) {
                             return "Mode" + std::to_string(param.param.mode) +
                                    (param.param.useTrails ? "TrailsOn" : "TrailsOff");
                         });

class OtherModeFramesTest : public SceneBuildsTest {};

// Outside Mode 0 the wall is built but its frames neither draw, move nor launch a piece, and
// take nothing from the generator.
TEST_P(OtherModeFramesTest, LeaveTheWallAlone) {
    Settings.Mode = GetParam().mode;
    Settings.useTrails = GetParam().useTrails ? 1 : 0;
    Settings.enableMovement = 0;
    Settings.x_div = 5;
    Settings.y_div = 4;
    setupScene();
    ASSERT_EQ(pieceList.size(), 20u);
    seedRandom(TestSeed);
    for (int frame = 0; frame < 3; ++frame)
        drawFrame(nullptr);

    ASSERT_EQ(pieceList.size(), 20u);
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        const Piece& piece = *pieceList.at(k);
        EXPECT_FALSE(piece.exploded) << k;
        EXPECT_TRUE(piece.resting) << k;
        EXPECT_EQ(piece.displayList, 0u) << k;
    }
    const int nextDraw = randomDraw();
    seedRandom(TestSeed);
    EXPECT_EQ(nextDraw, randomDraw());
}

INSTANTIATE_TEST_SUITE_P(WaveModes, OtherModeFramesTest,
                         ::testing::Values(SceneCase{1, true}, SceneCase{2, true},
                                           SceneCase{3, false}, SceneCase{4, true}),
                         [](const ::testing::TestParamInfo<SceneCase>& param) {
                             return "Mode" + std::to_string(param.param.mode);
                         });

} // namespace
