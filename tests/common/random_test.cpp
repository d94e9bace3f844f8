// SPDX-License-Identifier: MIT
#include "common/random.h"

#include <gtest/gtest.h>

#include <thread>

// Checks that a seed fully determines the draws, that they stay in range, and that seeding one
// thread leaves another's sequence alone.
TEST(Random, SeedOneGivesTheKnownSequence) {
    seedRandom(1);
    EXPECT_EQ(randomDraw(), 41);
    EXPECT_EQ(randomDraw(), 18467);
    EXPECT_EQ(randomDraw(), 6334);
    EXPECT_EQ(randomDraw(), 26500);
}

TEST(Random, SameSeedSameDraws) {
    seedRandom(1766200000u);
    int first[5];
    for (int& draw : first)
        draw = randomDraw();
    seedRandom(1766200000u);
    for (int draw : first)
        EXPECT_EQ(randomDraw(), draw);
}

TEST(Random, DrawsStayWithinFifteenBits) {
    seedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        int draw = randomDraw();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, RandomDrawMax);
    }
}

TEST(Random, EachThreadHasItsOwnGenerator) {
    seedRandom(1);
    int otherThreadDraw = -1;
    std::thread other([&] {
        seedRandom(12345);
        otherThreadDraw = randomDraw();
    });
    other.join();
    // 41 is the first draw after seed 1, so the other thread's reseeding did not reach this one.
    EXPECT_EQ(randomDraw(), 41);
    seedRandom(12345);
    // Equal draws show that both threads run the same generator.
    EXPECT_EQ(randomDraw(), otherThreadDraw);
}
