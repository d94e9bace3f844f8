// SPDX-License-Identifier: MIT
#include "explode/piece_motion.h"

#include "explode/piece_grid.h"
#include "explode_fixture.h"

#include <algorithm>
#include <string>

namespace {

using PieceMotionTest = ExplodeTest;

// Runs updatePieces until the piece rests; returns the number of the update in which it did.
int updatesUntilResting(const Piece& piece, int limit = 1000) {
    for (int update = 1; update <= limit; ++update) {
        updatePieces();
        if (piece.resting)
            return update;
    }
    // Still moving after the limit; as no expected update number is negative, the comparison then
    // fails instead of looping forever.
    return -1;
}

struct RestCase {
    const char* name;
    Float3 launchVelocity;
    int restingUpdate;
    Float3 restingPosition;
};

class RestTest : public ExplodeTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, VelocityDiesOutAndThePieceKeepsItsLastAngles) {
    Piece* piece = addFlying();
    // Each update multiplies the velocity by 0.8 before moving the piece, so the whole path
    // approaches v * 0.8 / 0.2 = 4v. For 69 that is 276, less the small rest that is cut off when
    // the velocity falls inside the band, hence 275.8.
    piece->velocity = GetParam().launchVelocity;
    piece->angularVelocity = Float3(1.5f, -0.5f, 4.0f);
    EXPECT_EQ(updatesUntilResting(*piece), GetParam().restingUpdate);
    const Float3 expected = GetParam().restingPosition;
    EXPECT_NEAR(piece->position.x, expected.x, 0.05);
    EXPECT_NEAR(piece->position.y, expected.y, 0.05);
    EXPECT_NEAR(piece->position.z, expected.z, 0.05);
    // The piece turns in the resting update too, so the angles count every update: 34 updates at
    // 1.5 make 51 degrees about X.
    const float turns = static_cast<float>(GetParam().restingUpdate);
    EXPECT_NEAR(piece->angles.x, turns * 1.5f, 1e-3);
    EXPECT_NEAR(piece->angles.y, turns * -0.5f, 1e-3);
    EXPECT_NEAR(piece->angles.z, turns * 4.0f, 1e-3);

    const Float3 restingAt = piece->position;
    const Float3 restingAngles = piece->angles;
    // The angular velocity is still set, so this further update shows that a resting piece is
    // skipped altogether and not merely left without speed.
    updatePieces();
    EXPECT_FLOAT3_EQ(piece->position, restingAt.x, restingAt.y, restingAt.z);
    EXPECT_FLOAT3_EQ(piece->angles, restingAngles.x, restingAngles.y, restingAngles.z);
}

// Resting comes one update after the speed drops below 0.05. From 69 it is about 0.0437 after 33
// updates, so the 34th stops the piece; from 30 it is about 0.0464 after 29, so the 30th does.
INSTANTIATE_TEST_SUITE_P(
    Launches, RestTest,
    ::testing::Values(RestCase{"TowardsTheViewer", {0, 0, 69}, 34, {0, 0, 275.8f}},
                      RestCase{"Backwards", {0, 0, -30}, 30, {0, 0, -119.8f}},
                      RestCase{"Sideways", {29, -30, 0}, 30, {115.8f, -119.8f, 0}}),
    [](const ::testing::TestParamInfo<RestCase>& param) { return std::string(param.param.name); });

// A component of exactly +-0.05 survives its update; the next one stops it.
class DeadBandEdgeTest : public ExplodeTest, public ::testing::WithParamInterface<float> {};

TEST_P(DeadBandEdgeTest, ExactlyTheBandIsNotZeroed) {
    for (int axis = 0; axis < 3; ++axis) {
        pieceList.destroyAll();
        Piece* piece = addFlying();
        // Pointers to the three components let the same checks run for each axis in turn.
        float* components[3] = {&piece->velocity.x, &piece->velocity.y, &piece->velocity.z};
        *components[axis] = GetParam();
        // The band is tested before damping: 0.05 is not below it, so the component is damped to
        // 0.04 and the piece moves on. The second update finds 0.04 inside the band, sets it to
        // exactly zero and lets the piece rest.
        updatePieces();
        EXPECT_FALSE(piece->resting) << "axis " << axis;
        EXPECT_FLOAT_EQ(*components[axis], GetParam() * 0.8f) << "axis " << axis;
        updatePieces();
        EXPECT_TRUE(piece->resting) << "axis " << axis;
        EXPECT_EQ(*components[axis], 0.0f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSigns, DeadBandEdgeTest, ::testing::Values(0.05f, -0.05f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             // The value itself cannot serve as a test name because of its sign
                             // and decimal point.
                             return std::string(param.param > 0 ? "Positive" : "Negative");
                         });

TEST_F(PieceMotionTest, InsideTheBandRestsAtOnceButStillTurns) {
    Piece* piece = addFlying();
    // Both components are zeroed before the move, so the position does not change at all, while
    // the turn of this update is still applied.
    piece->velocity = Float3(0.0499f, -0.0499f, 0.0f);
    piece->angularVelocity = Float3(0.0f, 2.0f, 0.0f);
    updatePieces();
    EXPECT_TRUE(piece->resting);
    EXPECT_FLOAT3_EQ(piece->position, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT3_EQ(piece->angles, 0.0f, 2.0f, 0.0f);
}

TEST_F(PieceMotionTest, ComponentsZeroFromTheLaunchDoNotStopAMovingPiece) {
    Piece* piece = addFlying();
    // Rest needs all three components at zero, so two still axes must not end the flight of the
    // third.
    piece->velocity = Float3(0.0f, 0.0f, 1.0f);
    updatePieces();
    EXPECT_FALSE(piece->resting);
    EXPECT_FLOAT3_EQ(piece->position, 0.0f, 0.0f, 0.8f);
}

TEST_F(PieceMotionTest, WallPiecesNeverMoveTurnOrRecord) {
    Settings.useTrails = 1;
    Piece* wall = addWall();
    // Velocities that would move a flying piece, with trails switched on, leave the wall piece's
    // state as the only reason for nothing to happen.
    wall->velocity = Float3(5, 5, 5);
    wall->angularVelocity = Float3(1, 1, 1);
    for (int frame = 0; frame < 5; ++frame)
        updatePieces();
    EXPECT_FLOAT3_EQ(wall->position, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT3_EQ(wall->angles, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(wall->trailNext, 0);
    EXPECT_FLOAT3_EQ(wall->trail[0], -10000.0f, -10000.0f, 0.0f);
}

TEST_F(PieceMotionTest, TrailRecordsThePositionBeforeEachMoveAndWraps) {
    Settings.useTrails = 1;
    Piece* piece = addFlying();
    piece->position = Float3(10, 20, 30);
    piece->velocity = Float3(0, 0, 50);
    // Damping of 1 keeps the speed at 50, so the position before update n, counted from 0, is
    // exactly 30 + 50n.
    piece->damping = Float3(1, 1, 1);
    for (int update = 0; update < TrailLength; ++update) {
        EXPECT_EQ(piece->trailNext, update);
        const float zBefore = piece->position.z;
        updatePieces();
        EXPECT_FLOAT3_EQ(piece->trail[update], 10.0f, 20.0f, zBefore);
    }
    EXPECT_EQ(piece->trailNext, 0);
    // One update past a full round overwrites slot 0, the oldest entry, with the position reached
    // after TrailLength moves.
    updatePieces();
    EXPECT_EQ(piece->trailNext, 1);
    EXPECT_FLOAT_EQ(piece->trail[0].z, 30.0f + 50.0f * TrailLength);
}

TEST_F(PieceMotionTest, NoTrailIsRecordedWithTrailsOff) {
    Piece* piece = addFlying();
    piece->velocity = Float3(0, 0, 50);
    updatePieces();
    EXPECT_EQ(piece->trailNext, 0);
    EXPECT_FLOAT3_EQ(piece->trail[0], -10000.0f, -10000.0f, 0.0f);
}

TEST_F(PieceMotionTest, EveryWallPieceDrawsOnceAndLaunchesOnAZeroRemainder) {
    addFlying();
    for (int k = 0; k < 5; ++k)
        addWall();
    explodeStep();

    // Replay: five wall pieces, each one draw mod 5, a launch taking six more draws.
    seedRandom(TestSeed);
    int launches = 0;
    for (std::size_t k = 1; k < 6; ++k) {
        const Piece& piece = *pieceList.at(k);
        // The replay has to draw in the order of the step: one draw for the piece and, if it
        // launches, its six values before the next piece is looked at. A draw too many or too few
        // would shift every later comparison.
        if (randomDraw() % 5 == 0) {
            expectLaunchedWith(piece, nextLaunchValues());
            ++launches;
        } else {
            EXPECT_FALSE(piece.exploded) << k;
            EXPECT_TRUE(piece.resting) << k;
        }
    }
    // The generator is where the replay left it: the step made no other draws.
    const int nextDraw = randomDraw();
    seedRandom(TestSeed);
    for (int draw = 0; draw < 5 + 6 * launches; ++draw)
        randomDraw();
    EXPECT_EQ(randomDraw(), nextDraw);
}

TEST_F(PieceMotionTest, TheLastWallPieceLaunches) {
    addFlying();
    Piece* last = addWall();
    addFlying();
    explodeStep();
    seedRandom(TestSeed);
    // The draw for the single wall piece comes before its launch values, so it is discarded here
    // to line the replay up; the expectation does not depend on its remainder.
    randomDraw();
    expectLaunchedWith(*last, nextLaunchValues());
}

TEST_F(PieceMotionTest, AFinishedPieceIsReplacedByChildrenAtTheEnd) {
    Settings.genChildren = 2;
    Piece* a = addFlying();
    Piece* b = addFinished(1);
    // Position, size and texture rectangle are given values that can be traced into the children.
    // The angles are set as well, to show that children start unturned instead of inheriting them.
    b->position = Float3(100, 200, 30);
    b->angles = Float3(10, 20, 30);
    b->cornerA = Float3(-16, -12, 0);
    b->cornerB = Float3(16, 12, -8.4f);
    const float rectangle[4][2] = {{0.1f, 0.9f}, {0.2f, 0.9f}, {0.2f, 0.8f}, {0.1f, 0.8f}};
    std::copy(&rectangle[0][0], &rectangle[0][0] + 8, &b->texCoords[0][0]);
    Piece* c = addFlying();
    explodeStep();

    // Three pieces less the finished one plus two children make four. The survivors keep their
    // order and move up, and the children follow them.
    ASSERT_EQ(pieceList.size(), 4u);
    EXPECT_EQ(pieceList.at(0), a);
    EXPECT_EQ(pieceList.at(1), c);
    // There is no wall piece in the list, so the very first draw already belongs to the first
    // child. The children took their values one after the other, in list order.
    seedRandom(TestSeed);
    for (std::size_t k = 2; k < 4; ++k) {
        const Piece& child = *pieceList.at(k);
        EXPECT_EQ(child.generation, 2);
        EXPECT_FLOAT3_EQ(child.position, 100.0f, 200.0f, 30.0f);
        // Both corners are halved while the texture rectangle stays whole, so a child shows all of
        // its parent's part of the picture at half the size.
        EXPECT_FLOAT3_EQ(child.cornerA, -8.0f, -6.0f, 0.0f);
        EXPECT_FLOAT3_EQ(child.cornerB, 8.0f, 6.0f, -4.2f);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(child.texCoords[corner][0], rectangle[corner][0]);
            EXPECT_EQ(child.texCoords[corner][1], rectangle[corner][1]);
        }
        EXPECT_FLOAT3_EQ(child.angles, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT3_EQ(child.damping, 0.8f, 0.8f, 0.8f);
        EXPECT_EQ(child.displayList, 0u);
        EXPECT_EQ(child.trailNext, 0);
        expectLaunchedWith(child, nextLaunchValues());
    }
}

TEST_F(PieceMotionTest, ChildrenBornInTheStepAreNotParentsInIt) {
    Settings.genChildren = 3;
    addFinished();
    addFlying();
    explodeStep();
    // Two pieces less the parent plus three children; index 0 is the piece that was flying all
    // along.
    EXPECT_EQ(pieceList.size(), 4u);
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_EQ(pieceList.at(k)->generation, 1);
}

TEST_F(PieceMotionTest, FourthGenerationChildrenAreRemovedUnseen) {
    // Children of a generation 3 piece would be generation 4 and are gone by the end of the step,
    // whereas the flying generation 3 piece may stay.
    Settings.genChildren = 2;
    Piece* flying = addFlying(3);
    addFinished(3);
    explodeStep();
    ASSERT_EQ(pieceList.size(), 1u);
    EXPECT_EQ(pieceList.at(0), flying);
    // They were made all the same: twelve draws for two children.
    const int nextDraw = randomDraw();
    // Six launch values for each of two children make the twelve draws. Skipping the creation of
    // children that are removed anyway would change the random sequence for everything after them.
    seedRandom(TestSeed);
    for (int draw = 0; draw < 12; ++draw)
        randomDraw();
    EXPECT_EQ(randomDraw(), nextDraw);
}

TEST_F(PieceMotionTest, WithoutChildrenTheWallIsRebuiltInTheSameStep) {
    Settings.genChildren = 0;
    Settings.x_div = 20;
    Settings.y_div = 15;
    // Removing the only piece empties the list, and the step then builds the wall at once, so no
    // frame is left without pieces.
    addFinished(2);
    explodeStep();
    ASSERT_EQ(pieceList.size(), 300u);
    EXPECT_FALSE(pieceList.at(0)->exploded);
    EXPECT_FLOAT3_EQ(pieceList.at(0)->position, 16.0f, 16.0f, 0.0f);
}

TEST_F(PieceMotionTest, NegativeChildCountMakesNoChildren) {
    Settings.genChildren = -4;
    // The flying piece keeps the list from running empty, which would bring a new wall and hide
    // whether children were made.
    addFlying();
    addFinished();
    explodeStep();
    EXPECT_EQ(pieceList.size(), 1u);
}

TEST_F(PieceMotionTest, AnEmptyGridStaysEmpty) {
    // Every step finds the list empty and the grid yields nothing to fill it, so the step has to
    // return instead of waiting for pieces.
    Settings.x_div = 0;
    for (int frame = 0; frame < 3; ++frame) {
        updatePieces();
        explodeStep();
        EXPECT_EQ(pieceList.size(), 0u);
    }
}

// A whole wall of two generations: it crumbles, every fragment goes, and a fresh wall follows.
TEST_F(PieceMotionTest, AWallCrumblesAndIsRebuilt) {
    Settings.x_div = 3;
    Settings.y_div = 2;
    Settings.genChildren = 2;
    buildPieceGrid();
    bool crumbled = false;
    bool rebuilt = false;
    // The frame limit ends the test if the wall never comes back.
    for (int frame = 0; frame < 20000 && !rebuilt; ++frame) {
        updatePieces();
        explodeStep();
        ASSERT_GT(pieceList.size(), 0u);
        // A wall piece has at most 2 children, 4 grandchildren and 8 great-grandchildren, so 6 *
        // 14 = 84 is a ceiling even if all of them were alive together.
        ASSERT_LE(pieceList.size(), 6u * (2 + 4 + 8));
        bool allInWall = true;
        for (std::size_t k = 0; k < pieceList.size(); ++k) {
            const Piece& piece = *pieceList.at(k);
            ASSERT_LE(piece.generation, 3);
            crumbled = crumbled || piece.generation == 3;
            allInWall = allInWall && !piece.exploded;
        }
        // Without the crumbled flag the first wall, before any piece has launched, would already
        // pass for the rebuilt one.
        rebuilt = crumbled && allInWall && pieceList.size() == 6u;
    }
    EXPECT_TRUE(rebuilt);
}

} // namespace
