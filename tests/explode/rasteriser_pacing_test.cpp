// SPDX-License-Identifier: MIT
// The explode effect's pacing of the renderer changes no pixel: the same run of an explode preset
// with trails, drawn once unpaced and once flushing after every piece, waiting after every trail
// or both, gives the same frames byte for byte.
#include "config/builtin_presets.h"
#include "explode/rasteriser_pacing.h"
#include "platform/scrnsave/run_options.h"
#include "settings/settings.h"

#include "scene_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

void PrintTo(const RasteriserPacing& pacing, std::ostream* out) {
    *out << "flush every " << pacing.piecesBetweenFlushes << " pieces, wait every "
         << pacing.trailsBetweenWaits << " trails";
}

namespace {

constexpr int Width = 240;
constexpr int Height = 180;
constexpr int Frames = 24;

// Frames 8, 16 and 24 of Explode1 with trails, with the given pacing.
std::vector<std::vector<std::uint8_t>> framesWithPacing(const RasteriserPacing& pacing) {
    RunOptions options;
    options.seed = 7;
    options.seeded = true;
    setRunOptions(options);
    SceneRun run(Width, Height);
    setBuiltinPresetSettings(builtinPresetId("Explode1"));
    Settings.useTrails = 1;
    EXPECT_TRUE(run.start());
    setRasteriserPacing(pacing);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int frame = 1; frame <= Frames; ++frame) {
        std::vector<std::uint8_t> pixels = run.drawAndRead();
        if (frame % 8 == 0)
            frames.push_back(std::move(pixels));
    }
    return frames;
}

class RasteriserPacingTest : public testing::TestWithParam<RasteriserPacing> {};

TEST_P(RasteriserPacingTest, LeavesEveryPixel) {
    const auto unpaced = framesWithPacing(RasteriserPacing{});
    const auto paced = framesWithPacing(GetParam());
    ASSERT_EQ(unpaced.size(), paced.size());
    for (std::size_t i = 0; i < paced.size(); ++i)
        EXPECT_TRUE(unpaced[i] == paced[i]) << "frame " << (i + 1) * 8;
}

INSTANTIATE_TEST_SUITE_P(FlushesAndWaits, RasteriserPacingTest,
                         testing::Values(RasteriserPacing{1, 0}, RasteriserPacing{0, 1},
                                         RasteriserPacing{3, 7}),
                         [](const testing::TestParamInfo<RasteriserPacing>& pacing) {
                             return "Flush" + std::to_string(pacing.param.piecesBetweenFlushes) +
                                    "Wait" + std::to_string(pacing.param.trailsBetweenWaits);
                         });

} // namespace
