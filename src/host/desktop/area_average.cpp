// SPDX-License-Identifier: MIT
// Area-average stretch, separable: along each axis every output pixel takes each source pixel
// with the fraction of the output pixel that it covers. One output row at a time sums the
// source rows it covers into a row of floats, then sums that row's pixels along x.
#include "host/desktop/area_average.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many output rows per thread, more threads cost more than they save.
constexpr std::int32_t MinRowsPerThread = 16;
constexpr unsigned MaxStretchThreads = 16;
constexpr int Channels = 3; // blue, green, red

// For every output pixel along one axis, the run of source pixels it covers and their weights.
struct AxisCoverage {
    std::vector<std::int32_t> first; // first source pixel of output pixel d
    std::vector<std::int32_t> count; // number of source pixels of output pixel d
    std::vector<std::size_t> offset; // where output pixel d's weights begin in weights
    std::vector<float> weights;      // per output pixel, summing to 1
};

// In units of 1 / (sourceSize * outputSize) of the whole axis, output pixel d spans
// [d * sourceSize, (d + 1) * sourceSize) and source pixel s spans [s * outputSize, (s + 1) *
// outputSize): all bounds and overlaps are whole numbers.
AxisCoverage coverAxis(std::int32_t sourceSize, std::int32_t outputSize) {
    AxisCoverage axis;
    const std::int64_t sourceUnit = outputSize;
    const std::int64_t outputUnit = sourceSize;
    axis.first.resize(static_cast<std::size_t>(outputSize));
    axis.count.resize(static_cast<std::size_t>(outputSize));
    axis.offset.resize(static_cast<std::size_t>(outputSize));
    axis.weights.reserve(static_cast<std::size_t>(outputSize) +
                         static_cast<std::size_t>(sourceSize));
    for (std::int64_t d = 0; d < outputSize; ++d) {
        const std::int64_t begin = d * outputUnit;
        const std::int64_t end = begin + outputUnit;
        const std::int64_t firstSource = begin / sourceUnit;
        const std::int64_t lastSource = (end - 1) / sourceUnit;
        const std::size_t index = static_cast<std::size_t>(d);
        axis.first[index] = static_cast<std::int32_t>(firstSource);
        axis.count[index] = static_cast<std::int32_t>(lastSource - firstSource + 1);
        axis.offset[index] = axis.weights.size();
        for (std::int64_t s = firstSource; s <= lastSource; ++s) {
            const std::int64_t overlap =
                std::min(end, (s + 1) * sourceUnit) - std::max(begin, s * sourceUnit);
            axis.weights.push_back(
                static_cast<float>(static_cast<double>(overlap) / static_cast<double>(outputUnit)));
        }
    }
    return axis;
}

std::uint8_t toByte(float value) {
    const float rounded = value + 0.5f;
    return rounded >= 255.0f ? 255 : static_cast<std::uint8_t>(rounded);
}

struct StretchJob {
    const PackedPixels& source;
    const AxisCoverage& across;
    const AxisCoverage& down;
    std::int32_t width;
    std::uint8_t* out;
};

void stretchRows(const StretchJob& job, std::int32_t firstRow, std::int32_t endRow) {
    const PackedPixels& source = job.source;
    const std::size_t sourceWidth = static_cast<std::size_t>(source.width);
    std::vector<float> rowSum(sourceWidth * Channels);
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        const std::size_t row = static_cast<std::size_t>(y);
        std::fill(rowSum.begin(), rowSum.end(), 0.0f);
        for (std::int32_t k = 0; k < job.down.count[row]; ++k) {
            const float weight =
                job.down.weights[job.down.offset[row] + static_cast<std::size_t>(k)];
            const std::uint32_t* line =
                source.pixels +
                static_cast<std::size_t>(job.down.first[row] + k) * source.rowPixels;
            float* sum = rowSum.data();
            for (std::size_t x = 0; x < sourceWidth; ++x) {
                const std::uint32_t pixel = line[x];
                sum[x * 3 + 0] += weight * static_cast<float>((pixel >> source.blueShift) & 0xFFu);
                sum[x * 3 + 1] += weight * static_cast<float>((pixel >> source.greenShift) & 0xFFu);
                sum[x * 3 + 2] += weight * static_cast<float>((pixel >> source.redShift) & 0xFFu);
            }
        }
        std::uint8_t* outRow = job.out + row * static_cast<std::size_t>(job.width) * Channels;
        for (std::int32_t x = 0; x < job.width; ++x) {
            const std::size_t column = static_cast<std::size_t>(x);
            const float* weights = job.across.weights.data() + job.across.offset[column];
            const float* sum =
                rowSum.data() + static_cast<std::size_t>(job.across.first[column]) * 3;
            float blue = 0.0f, green = 0.0f, red = 0.0f;
            for (std::int32_t k = 0; k < job.across.count[column]; ++k) {
                blue += weights[k] * sum[k * 3 + 0];
                green += weights[k] * sum[k * 3 + 1];
                red += weights[k] * sum[k * 3 + 2];
            }
            outRow[column * 3 + 0] = toByte(blue);
            outRow[column * 3 + 1] = toByte(green);
            outRow[column * 3 + 2] = toByte(red);
        }
    }
}

// The CPUs this process may run on, which a task set or a container may hold below the machine's.
unsigned usableCpus() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cpus)));
}

// The bands of rows worked on at once, this thread's and the helpers': one per usable CPU, fewer
// for short pictures.
std::int32_t stretchBands(std::int32_t height) {
    return static_cast<std::int32_t>(
        std::max(1u, std::min({usableCpus(), MaxStretchThreads,
                               static_cast<unsigned>(std::max(0, height / MinRowsPerThread))})));
}

} // namespace

void areaAverageStretch(const PackedPixels& source, std::int32_t width, std::int32_t height,
                        std::uint8_t* out) {
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0)
        return;
    const AxisCoverage across = coverAxis(source.width, width);
    const AxisCoverage down = coverAxis(source.height, height);
    const StretchJob job = {source, across, down, width, out};
    const std::int32_t bands = stretchBands(height);
    std::vector<std::thread> helpers;
    std::int32_t done = 0; // rows below this are handled by a helper
    for (std::int32_t band = 1; band < bands; ++band) {
        const std::int32_t begin =
            static_cast<std::int32_t>(std::int64_t{height} * (band - 1) / bands);
        const std::int32_t end = static_cast<std::int32_t>(std::int64_t{height} * band / bands);
        try {
            helpers.emplace_back(stretchRows, std::cref(job), begin, end);
        } catch (const std::system_error&) {
            break; // no more threads to be had: this thread does the rest
        }
        done = end;
    }
    stretchRows(job, done, height);
    for (std::thread& helper : helpers)
        helper.join();
}
