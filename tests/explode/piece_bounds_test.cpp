// SPDX-License-Identifier: MIT
// Absurd grids and child counts stay within MaxLivePieces and end promptly.
#include "explode/piece_grid.h"
#include "explode/piece_motion.h"

#include "explode_fixture.h"

#include <limits>

namespace {

using PieceBoundsTest = ExplodeTest;

TEST_F(PieceBoundsTest, AHugeGridStopsAtTheLimit) {
    Settings.x_div = 100000;
    Settings.y_div = 100000;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), MaxLivePieces);
    // Column by column: the cells beyond the limit are the ones skipped.
    const Piece& last = *pieceList.at(MaxLivePieces - 1);
    const float cell = 640.0f / 100000;
    const std::size_t column = (MaxLivePieces - 1) / 100000;
    const std::size_t row = (MaxLivePieces - 1) % 100000;
    EXPECT_NEAR(last.position.x, (static_cast<double>(column) + 0.5) * cell, 1e-4);
    EXPECT_NEAR(last.position.y, (static_cast<double>(row) + 0.5) * 480.0 / 100000, 1e-2);

    for (int frame = 0; frame < 3; ++frame) {
        updatePieces();
        explodeStep();
        ASSERT_LE(pieceList.size(), MaxLivePieces);
    }
}

TEST_F(PieceBoundsTest, AnEndlessThinGridStopsAtTheLimit) {
    Settings.x_div = std::numeric_limits<float>::max();
    Settings.y_div = 1e-30f;
    buildPieceGrid();
    EXPECT_EQ(pieceList.size(), MaxLivePieces);
}

TEST_F(PieceBoundsTest, EndlessChildrenFillTheListAndTheRunGoesOn) {
    Settings.genChildren = std::numeric_limits<std::int32_t>::max();
    Settings.x_div = 2;
    Settings.y_div = 2;
    addFlying();
    Piece* parent = addFinished();
    parent->position = Float3(5, 6, 7);
    explodeStep();
    // The list filled up with children and then lost the finished parent.
    ASSERT_EQ(pieceList.size(), MaxLivePieces - 1);
    EXPECT_EQ(pieceList.at(1)->generation, 1);
    EXPECT_FLOAT3_EQ(pieceList.at(MaxLivePieces - 2)->position, 5.0f, 6.0f, 7.0f);

    // As children come to rest they make room for grandchildren, never past the limit.
    bool grandchildren = false;
    for (int frame = 0; frame < 80; ++frame) {
        updatePieces();
        explodeStep();
        ASSERT_LE(pieceList.size(), MaxLivePieces);
        grandchildren = grandchildren || pieceList.at(pieceList.size() - 1)->generation == 2;
    }
    EXPECT_TRUE(grandchildren);
    pieceList.destroyAll();
    EXPECT_EQ(pieceList.size(), 0u);
}

TEST_F(PieceBoundsTest, NewPieceRefusesWhenTheListIsFull) {
    Settings.x_div = 1024;
    Settings.y_div = 1024;
    buildPieceGrid();
    ASSERT_TRUE(pieceList.full());
    EXPECT_EQ(newPiece(), nullptr);
    pieceList.erase(0);
    Piece* piece = newPiece();
    ASSERT_NE(piece, nullptr);
    pieceList.append(piece);
    EXPECT_TRUE(pieceList.full());
}

} // namespace
