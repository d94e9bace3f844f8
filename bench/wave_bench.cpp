// SPDX-License-Identifier: MIT
// The wave effect's own work per frame (heights, face normals, smoothed normals) at three grid
// sizes and for each formula, and the snapshot's area-average stretch, without a display.
#include "common/screen_size.h"
#include "common/wave_centre.h"
#include "host/desktop/area_average.h"
#include "render/frame_driver.h"
#include "settings/settings.h"
#include "wave/wave_heights.h"
#include "wave/wave_mesh.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The benchmark's three arguments become the grid's two divisions and the Mode; all else is fixed,
// so runs differ in those alone. Each caller has to pair this with releaseWaveMesh after its loop.
void setUpWave(benchmark::State& state) {
    setDefaultSettings();
    screenWidth = 1920;
    screenHeight = 1080;
    OffsetX = 960.0f;
    OffsetY = 540.0f;
    Settings.x_div = static_cast<float>(state.range(0));
    Settings.y_div = static_cast<float>(state.range(1));
    Settings.Mode = static_cast<std::int32_t>(state.range(2));
    Settings.xyAmplitude = 50.0f;
    Settings.xyFrequency1 = 30.0f;
    Settings.xyFrequency2 = 30.0f;
    buildWaveMesh();
    frameCounter = 0;
}

// One frame's share of the effect: the height update and both normal passes.
void WaveFrameWork(benchmark::State& state) {
    setUpWave(state);
    for (auto _ : state) {
        // The normals are taken before the heights move, the order drawFrameWithArrays also keeps,
        // so each iteration shades the heights the previous one left; the first shades the mesh as
        // built.
        updateFaceNormals();
        updateSmoothNormals();
        updateWaveHeights();
        frameCounter = frameCounter + 1;
        benchmark::DoNotOptimize(waveMesh.smoothNormals.data());
        // Makes the compiler treat the mesh's memory as read here, so it cannot drop the stores as
        // unused.
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(waveMesh.vertexCount());
    // The count is multiplied by the iterations, divided by the time taken and then inverted,
    // which leaves seconds per vertex: 10000 vertices at 50 us an iteration are 2e8 a second,
    // inverted 5e-9, shown as 5n.
    state.counters["ns/vertex"] = benchmark::Counter(static_cast<double>(waveMesh.vertexCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    releaseWaveMesh();
}

void WaveHeights(benchmark::State& state) {
    setUpWave(state);
    for (auto _ : state) {
        updateWaveHeights();
        frameCounter = frameCounter + 1;
        benchmark::ClobberMemory();
    }
    releaseWaveMesh();
}

void WaveNormals(benchmark::State& state) {
    setUpWave(state);
    // Run once, outside the timing, so that the normals come from updated heights and not from the
    // mesh as built.
    updateWaveHeights();
    for (auto _ : state) {
        updateFaceNormals();
        updateSmoothNormals();
        benchmark::ClobberMemory();
    }
    releaseWaveMesh();
}

void gridSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"x", "y", "Mode"});
    // Four modes by three grids give twelve runs of each benchmark. The order x, y, mode must
    // match range(0) to range(2) in setUpWave.
    for (int mode : {1, 2, 3, 4})
        for (auto [x, y] : {std::pair{80, 60}, std::pair{200, 150}, std::pair{400, 300}})
            b->Args({x, y, mode});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(WaveFrameWork)->Apply(gridSizes);
BENCHMARK(WaveHeights)->Apply(gridSizes);
BENCHMARK(WaveNormals)->Apply(gridSizes);

// A 1920 x 1080 desktop of noise, stretched to the texture's size.
void AreaAverageStretch(benchmark::State& state) {
    const std::int32_t sourceWidth = 1920, sourceHeight = 1080;
    std::vector<std::uint32_t> desktop(static_cast<std::size_t>(sourceWidth) * sourceHeight);
    // The fixed seed gives every run the same noise, so timings stay comparable.
    std::mt19937 generator(1);
    for (std::uint32_t& pixel : desktop)
        pixel = generator() & 0xFFFFFFu;
    const PackedPixels source = {
        desktop.data(), sourceWidth, sourceHeight, static_cast<std::size_t>(sourceWidth), 16, 8, 0};
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
    for (auto _ : state) {
        areaAverageStretch(source, width, height, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
// The sizes cover shrinking both ways (512x256), widening while shrinking the height (2048x1024)
// and enlarging both ways (2048x2048). Wall-clock time is used in place of the main thread's CPU
// time.
BENCHMARK(AreaAverageStretch)
    ->ArgNames({"w", "h"})
    ->Args({512, 256})
    ->Args({2048, 1024})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
