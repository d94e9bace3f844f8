// SPDX-License-Identifier: MIT
// The fuzz target's seeds, replayed through its round-trip check as ordinary tests.
#include "regfile_round_trip.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
TEST(RegfileFuzzSeeds, EverySeedKeepsTheRoundTrip) {
    const std::filesystem::path seeds = std::filesystem::path(QUORVANE_SOURCE_DIR) / "fuzz/seeds";
    int replayed = 0;
    for (const auto& seed : std::filesystem::directory_iterator(seeds)) {
        EXPECT_EQ(regfileRoundTripFault(readFileBytes(seed.path())), "") << seed.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no seeds in " << seeds;
}
} // namespace
