// SPDX-License-Identifier: MIT
// The per-frame cost of the explode effect's motion and explode step (updatePieces followed by
// explodeStep, no drawing) on a 1920 x 1080 screen at the steady piece count of each explode
// preset, with and without trail recording; and each preset's steady and peak piece counts
// over a long run.
#include "common/random.h"
#include "common/screen_size.h"
#include "config/builtin_presets.h"
#include "explode/piece_grid.h"
#include "explode/piece_list.h"
#include "explode/piece_motion.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int WarmUpFrames = 3000;
constexpr int CountingFrames = 200000;
constexpr std::uint32_t BenchSeed = 1766203200u;

// "Explode1" to "Explode4" for the benchmarks' first argument, 0 to 3.
std::string presetName(std::int64_t index) {
    return "Explode" + std::to_string(index + 1);
}

void startPreset(const std::string& name, bool trails) {
    pieceList.destroyAll();
    setDefaultSettings();
    setBuiltinPresetSettings(builtinPresetId(name));
    Settings.useTrails = trails ? 1 : 0;
    screenWidth = 1920;
    screenHeight = 1080;
    seedRandom(BenchSeed);
    buildPieceGrid();
}

void step() {
    updatePieces();
    explodeStep();
}

void explodeFrame(benchmark::State& state) {
    const std::string name = presetName(state.range(0));
    startPreset(name, state.range(1) != 0);
    for (int frame = 0; frame < WarmUpFrames; ++frame)
        step();
    double pieces = 0;
    for (auto _ : state) {
        step();
        pieces += static_cast<double>(pieceList.size());
    }
    state.SetLabel(name + (state.range(1) != 0 ? " trails" : ""));
    state.counters["pieces"] = benchmark::Counter(pieces, benchmark::Counter::kAvgIterations);
    pieceList.destroyAll();
}

void pieceCounts(benchmark::State& state) {
    const std::string name = presetName(state.range(0));
    for (auto _ : state) {
        startPreset(name, false);
        double sum = 0;
        std::size_t peak = 0;
        for (int frame = 0; frame < CountingFrames; ++frame) {
            step();
            sum += static_cast<double>(pieceList.size());
            peak = std::max(peak, pieceList.size());
        }
        state.counters["steady"] = sum / CountingFrames;
        state.counters["peak"] = static_cast<double>(peak);
    }
    state.SetLabel(name);
    pieceList.destroyAll();
}

} // namespace

BENCHMARK(explodeFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(pieceCounts)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
