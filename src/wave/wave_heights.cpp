// SPDX-License-Identifier: MIT
// The four wave formulas, worked out in double precision and stored as floats.
//
// Modes 1 and 2 are a sum or a product of a term of x alone and a term of y alone, and the
// phases of Modes 3 and 4 are sums of such terms; as x is the same down a column and y the same
// along a row, those terms are worked out once per column and once per row, in the formulas'
// own order of operations, so that each vertex gets the very value of the whole formula.
#include "wave/wave_heights.h"

#include "common/frame_counter.h"
#include "common/wave_centre.h"
#include "settings/settings.h"
#include "wave/wave_mesh.h"

#include <cmath>
#include <cstddef>

namespace {

// The formulas' constants are the floats nearest to these decimals.
constexpr double SpatialScale = 0.0001f;        // Mode 1: radians per pixel and size unit
constexpr double TimeScale = 0.0025f;           // radians per frame and frequency unit
constexpr double SquareScale = 0.000001f;       // Modes 3 and 4: radians per square pixel
constexpr double DoubleSquareScale = 0.000002f; // Mode 4's weight of dy squared
constexpr double RingPhaseScale = 0.25f;        // Mode 4
constexpr double RingHeightFactor = 3.0f;       // Mode 4

struct WaveInputs {
    double time; // frameCounter
    double amplitude;
    double frequency1;
    double frequency2;
    double sizeX;
    double sizeY;
    double centreX;
    double centreY;
};

// The term of each column's dx and of each row's dy, into the mesh's scratch.
template <typename ColumnTerm, typename RowTerm>
void fillTerms(const WaveInputs& in, ColumnTerm columnTerm, RowTerm rowTerm) {
    const std::size_t columns = static_cast<std::size_t>(waveMesh.columns);
    const std::size_t rows = static_cast<std::size_t>(waveMesh.rows);
    for (std::size_t i = 0; i < columns; ++i)
        waveMesh.columnTerms[i] =
            columnTerm(static_cast<double>(waveMesh.positions[i].x) - in.centreX);
    for (std::size_t j = 0; j < rows; ++j)
        waveMesh.rowTerms[j] =
            rowTerm(static_cast<double>(waveMesh.positions[j * columns].y) - in.centreY);
}

// z of every vertex from its column's and its row's term.
template <typename Combine> void storeHeights(Combine combine) {
    const std::size_t columns = static_cast<std::size_t>(waveMesh.columns);
    const std::size_t rows = static_cast<std::size_t>(waveMesh.rows);
    Float3* positions = waveMesh.positions.data();
    for (std::size_t j = 0; j < rows; ++j) {
        const double rowTerm = waveMesh.rowTerms[j];
        Float3* row = positions + j * columns;
        for (std::size_t i = 0; i < columns; ++i)
            row[i].z = static_cast<float>(combine(waveMesh.columnTerms[i], rowTerm));
    }
}

void crossedCosines(const WaveInputs& in) {
    const double xTime = (in.time * in.frequency1) * TimeScale;
    const double yTime = (in.time * in.frequency2) * TimeScale;
    fillTerms(
        in, [&](double dx) { return std::cos(((dx * in.sizeX) * SpatialScale) + xTime); },
        [&](double dy) { return std::cos(((dy * in.sizeY) * SpatialScale) + yTime); });
    storeHeights([&](double xTerm, double yTerm) { return (yTerm + xTerm) * in.amplitude; });
}

void crossedSines(const WaveInputs& in) {
    const double xTime = (in.time * in.frequency1) * TimeScale;
    const double yTime = (in.time * in.frequency2) * TimeScale;
    fillTerms(
        in, [&](double dx) { return std::sin(dx + xTime); },
        [&](double dy) { return std::sin(dy + yTime); });
    storeHeights([&](double xTerm, double yTerm) { return (yTerm * xTerm) * in.amplitude; });
}

void rings(const WaveInputs& in) {
    const double phaseTime = (in.time * in.frequency1) * TimeScale;
    fillTerms(
        in, [&](double dx) { return ((dx * dx) * in.sizeX) * SquareScale; },
        [&](double dy) { return ((dy * dy) * in.sizeY) * SquareScale; });
    storeHeights([&](double xTerm, double yTerm) {
        return std::sin((xTerm + yTerm) + phaseTime) * in.amplitude;
    });
}

void ovalRings(const WaveInputs& in) {
    const double phaseTime = (in.time * in.frequency1) * TimeScale;
    fillTerms(
        in, [&](double dx) { return ((dx * dx) * in.sizeX) * SquareScale; },
        [&](double dy) { return ((dy * dy) * in.sizeY) * DoubleSquareScale; });
    storeHeights([&](double xTerm, double yTerm) {
        return (std::cos(((xTerm + yTerm) * RingPhaseScale) + phaseTime) * in.amplitude) *
               RingHeightFactor;
    });
}

} // namespace

void updateWaveHeights() {
    if (waveMesh.vertexCount() == 0)
        return;
    const WaveInputs in = {static_cast<double>(frameCounter),
                           Settings.xyAmplitude,
                           Settings.xyFrequency1,
                           Settings.xyFrequency2,
                           Settings.xySizeX,
                           Settings.xySizeY,
                           OffsetX,
                           OffsetY};
    switch (Settings.Mode) {
    case 1:
        crossedCosines(in);
        break;
    case 2:
        crossedSines(in);
        break;
    case 3:
        rings(in);
        break;
    case 4:
        ovalRings(in);
        break;
    default:
        break;
    }
}
