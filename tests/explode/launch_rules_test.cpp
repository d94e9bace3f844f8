// SPDX-License-Identifier: MIT
// The explode step's launches and children, value by value: the wall count fixed for the whole
// pass, launch values to the bit, and the fresh trail of every child.
#include "explode/piece_motion.h"

#include "explode_fixture.h"

#include <cstdint>
#include <vector>

namespace {

using LaunchRulesTest = ExplodeTest;

// The launch values the next six draws give, each worked out in double and rounded once to
// float; and whether the all-float reading of the turning rates would give other bits.
struct ExactLaunch {
    Float3 velocity;
    Float3 angularVelocity;
    bool floatReadingDiffers;
};

ExactLaunch nextExactLaunch() {
    ExactLaunch launch{};
    launch.velocity.z = static_cast<float>(randomDraw() % 100 - 30);
    launch.velocity.y = static_cast<float>(randomDraw() % 60 - 30);
    launch.velocity.x = static_cast<float>(randomDraw() % 60 - 30);
    float* turns[3] = {&launch.angularVelocity.z, &launch.angularVelocity.y,
                       &launch.angularVelocity.x};
    for (float* turn : turns) {
        const int steps = randomDraw() % 100;
        *turn = static_cast<float>(steps * 0.1 - 5.0);
        const float allFloat = static_cast<float>(steps) * 0.1f - 5.0f;
        launch.floatReadingDiffers =
            launch.floatReadingDiffers || floatBits(allFloat) != floatBits(*turn);
    }
    return launch;
}

void expectBits(const Float3& actual, const Float3& expected, const char* what, std::size_t k) {
    EXPECT_EQ(floatBits(actual.x), floatBits(expected.x)) << what << ".x of piece " << k;
    EXPECT_EQ(floatBits(actual.y), floatBits(expected.y)) << what << ".y of piece " << k;
    EXPECT_EQ(floatBits(actual.z), floatBits(expected.z)) << what << ".z of piece " << k;
}

// Which wall pieces one pass launches from the given seed, with the wall count either fixed for
// the pass or (the wrong reading) reduced by every launch; the launch values when fixed.
struct PassReplay {
    std::vector<bool> launched;
    std::vector<ExactLaunch> values;
};

PassReplay replayPass(std::uint32_t seed, int wallPieces, bool countFixed) {
    seedRandom(seed);
    PassReplay replay;
    int count = wallPieces;
    for (int k = 0; k < wallPieces; ++k) {
        const bool launches = randomDraw() % count == 0;
        replay.launched.push_back(launches);
        replay.values.push_back(launches ? nextExactLaunch() : ExactLaunch{});
        if (launches && !countFixed && count > 1)
            --count;
    }
    return replay;
}

TEST_F(LaunchRulesTest, TheWallCountStaysFixedForTheWholePass) {
    constexpr int WallPieces = 6;
    // A seed whose pass launches an early piece and then decides a later one differently when
    // the count drops: only there do the two readings part.
    std::uint32_t seed = TestSeed;
    while (replayPass(seed, WallPieces, true).launched ==
           replayPass(seed, WallPieces, false).launched)
        ++seed;
    ASSERT_LT(seed, TestSeed + 100000);
    const PassReplay expected = replayPass(seed, WallPieces, true);

    // Flying and finished pieces between the wall pieces neither count nor draw.
    std::vector<const Piece*> wall;
    addFlying();
    addFinished();
    for (int k = 0; k < WallPieces; ++k) {
        wall.push_back(addWall());
        if (k % 2 == 0)
            addFlying();
    }
    seedRandom(seed);
    explodeStep();

    for (std::size_t k = 0; k < wall.size(); ++k) {
        const bool launched = expected.launched[k];
        EXPECT_EQ(wall[k]->exploded, launched) << "wall piece " << k;
        EXPECT_EQ(wall[k]->resting, !launched) << "wall piece " << k;
        if (launched) {
            expectBits(wall[k]->velocity, expected.values[k].velocity, "velocity", k);
            expectBits(wall[k]->angularVelocity, expected.values[k].angularVelocity,
                       "angularVelocity", k);
        }
    }
}

// Launches take their draws first, the children of finished pieces after them.
TEST_F(LaunchRulesTest, LaunchesDrawBeforeChildren) {
    Settings.genChildren = 1;
    Piece* wall = addWall();
    addFinished();
    explodeStep();
    ASSERT_EQ(pieceList.size(), 2u);
    ASSERT_EQ(pieceList.at(0), wall);
    // The only wall piece launches: one draw, then six for its launch, then six for the child.
    seedRandom(TestSeed);
    randomDraw();
    const ExactLaunch launched = nextExactLaunch();
    const ExactLaunch child = nextExactLaunch();
    expectBits(wall->velocity, launched.velocity, "velocity", 0);
    expectBits(wall->angularVelocity, launched.angularVelocity, "angularVelocity", 0);
    expectBits(pieceList.at(1)->velocity, child.velocity, "velocity", 1);
    expectBits(pieceList.at(1)->angularVelocity, child.angularVelocity, "angularVelocity", 1);
}

TEST_F(LaunchRulesTest, LaunchValuesAreWorkedOutInDoubleAndRoundedOnce) {
    Settings.genChildren = 300;
    addFinished();
    explodeStep();
    ASSERT_EQ(pieceList.size(), 300u);

    seedRandom(TestSeed);
    bool someDiffer = false;
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        const ExactLaunch expected = nextExactLaunch();
        someDiffer = someDiffer || expected.floatReadingDiffers;
        expectBits(pieceList.at(k)->velocity, expected.velocity, "velocity", k);
        expectBits(pieceList.at(k)->angularVelocity, expected.angularVelocity, "angularVelocity",
                   k);
    }
    // The case shows the difference: some turning rates read all in float would differ.
    EXPECT_TRUE(someDiffer);
}

// A parent that has flown with trails on has recorded positions; its children start afresh.
TEST_F(LaunchRulesTest, ChildrenStartWithAFreshTrail) {
    Settings.useTrails = 1;
    Settings.genChildren = 2;
    Piece* parent = addFlying();
    parent->position = Float3(200, 150, 0);
    parent->velocity = Float3(3, -2, 20);
    while (!parent->resting)
        updatePieces();
    ASSERT_NE(parent->trailNext, 0);
    ASSERT_GT(parent->trail[0].x, -10000.0f);
    const Float3 restedAt = parent->position;

    explodeStep();
    ASSERT_EQ(pieceList.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const Piece& child = *pieceList.at(k);
        EXPECT_FLOAT3_EQ(child.position, restedAt.x, restedAt.y, restedAt.z);
        EXPECT_EQ(child.trailLength, TrailLength);
        EXPECT_EQ(child.trailNext, 0) << k;
        for (int slot = 0; slot < TrailLength; ++slot)
            EXPECT_FLOAT3_EQ(child.trail[slot], -10000.0f, -10000.0f, 0.0f);
    }

    // Their first move records where they were born, in slot 0 of each one's own trail.
    updatePieces();
    for (std::size_t k = 0; k < 2; ++k) {
        const Piece& child = *pieceList.at(k);
        EXPECT_EQ(child.trailNext, 1) << k;
        EXPECT_FLOAT3_EQ(child.trail[0], restedAt.x, restedAt.y, restedAt.z);
        EXPECT_FLOAT3_EQ(child.trail[1], -10000.0f, -10000.0f, 0.0f);
    }
}

} // namespace
