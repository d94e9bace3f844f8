// SPDX-License-Identifier: MIT
// A clean explode state for each test: default settings, an empty piece list, a known screen
// size and seed; and helpers to make pieces in each state and to replay the generator.
#pragma once

#include "common/random.h"
#include "common/screen_size.h"
#include "explode/piece_list.h"
#include "settings/settings.h"
#include "support/float_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

constexpr std::uint32_t TestSeed = 1766203200u;

class ExplodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pieceList.destroyAll();
        setDefaultSettings();
        Settings.useTrails = 0;
        screenWidth = 640;
        screenHeight = 480;
        seedRandom(TestSeed);
    }
    void TearDown() override { pieceList.destroyAll(); }

    // Appends a piece with the given state and returns it; the list owns it.
    static Piece* addPiece(bool exploded, bool resting, std::int32_t generation = 0) {
        Piece* piece = new Piece;
        piece->exploded = exploded;
        piece->resting = resting;
        piece->generation = generation;
        pieceList.append(piece);
        return piece;
    }
    static Piece* addFlying(std::int32_t generation = 0) {
        return addPiece(true, false, generation);
    }
    static Piece* addFinished(std::int32_t generation = 0) {
        return addPiece(true, true, generation);
    }
    static Piece* addWall() { return addPiece(false, true); }
};

// The launch values that the next six draws of the generator give.
struct LaunchValues {
    Float3 velocity;
    Float3 angularVelocity;
};

inline LaunchValues nextLaunchValues() {
    LaunchValues values{};
    values.velocity.z = static_cast<float>(randomDraw() % 100 - 30);
    values.velocity.y = static_cast<float>(randomDraw() % 60 - 30);
    values.velocity.x = static_cast<float>(randomDraw() % 60 - 30);
    values.angularVelocity.z = static_cast<float>(randomDraw() % 100 * 0.1 - 5.0);
    values.angularVelocity.y = static_cast<float>(randomDraw() % 100 * 0.1 - 5.0);
    values.angularVelocity.x = static_cast<float>(randomDraw() % 100 * 0.1 - 5.0);
    return values;
}

#define EXPECT_FLOAT3_EQ(actual, ex, ey, ez)                                                       \
    do {                                                                                           \
        EXPECT_FLOAT_EQ((actual).x, (ex));                                                         \
        EXPECT_FLOAT_EQ((actual).y, (ey));                                                         \
        EXPECT_FLOAT_EQ((actual).z, (ez));                                                         \
    } while (false)

inline void expectLaunchedWith(const Piece& piece, const LaunchValues& values) {
    EXPECT_TRUE(piece.exploded);
    EXPECT_FALSE(piece.resting);
    EXPECT_FLOAT3_EQ(piece.velocity, values.velocity.x, values.velocity.y, values.velocity.z);
    EXPECT_FLOAT3_EQ(piece.angularVelocity, values.angularVelocity.x, values.angularVelocity.y,
                     values.angularVelocity.z);
}
