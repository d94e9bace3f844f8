// SPDX-License-Identifier: MIT
// The trails' waits for the renderer change no pixel: the same run of an explode preset with
// trails, drawn once without waits and once waiting after every trail, gives the same frames
// byte for byte.
#include "config/builtin_presets.h"
#include "explode/spark_clouds.h"
#include "platform/scrnsave/run_options.h"
#include "settings/settings.h"

#include "scene_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 240;
constexpr int Height = 180;
constexpr int Frames = 24;

// Frames 8, 16 and 24 of Explode1 with trails, with the given pacing.
std::vector<std::vector<std::uint8_t>> framesWithPacing(int trailsBetweenWaits) {
    RunOptions options;
    options.seed = 7;
    options.seeded = true;
    setRunOptions(options);
    SceneRun run(Width, Height);
    setBuiltinPresetSettings(builtinPresetId("Explode1"));
    Settings.useTrails = 1;
    EXPECT_TRUE(run.start());
    setTrailPacing(trailsBetweenWaits);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int frame = 1; frame <= Frames; ++frame) {
        std::vector<std::uint8_t> pixels = run.drawAndRead();
        if (frame % 8 == 0)
            frames.push_back(std::move(pixels));
    }
    return frames;
}

TEST(TrailPacing, WaitingForTheRendererLeavesEveryPixel) {
    const auto unpaced = framesWithPacing(0);
    const auto paced = framesWithPacing(1);
    ASSERT_EQ(unpaced.size(), paced.size());
    for (std::size_t i = 0; i < paced.size(); ++i)
        EXPECT_TRUE(unpaced[i] == paced[i]) << "frame " << (i + 1) * 8;
}

} // namespace
