// SPDX-License-Identifier: MIT
// The WaveMesh record and its build: positions at one pixel per unit, texture coordinates of the
// same screen points, normals zero until the first frame works them out.
#include "wave/wave_mesh.h"

#include "common/run_state.h"
#include "common/screen_size.h"
#include "settings/settings.h"

#include <new>

WaveMesh waveMesh;

namespace {

// How many vertices are filled between two looks at whether the run is being stopped.
constexpr std::size_t VerticesPerStopCheck = 1024;

// A grid setting as a count of vertices: truncated, and 0 for anything below 1.
std::int32_t vertexCountAlong(float division) {
    if (!(division >= 1.0f))
        return 0;
    if (division >= static_cast<float>(MaxWaveMeshVertices))
        return static_cast<std::int32_t>(MaxWaveMeshVertices);
    return static_cast<std::int32_t>(division);
}

// False when the run began to stop before every vertex was filled.
bool fillFlatMesh(WaveMesh& mesh) {
    const std::int32_t columns = mesh.columns;
    const std::int32_t rows = mesh.rows;
    const float stepX = static_cast<float>(screenWidth) / static_cast<float>(columns);
    const float stepY = static_cast<float>(screenHeight) / static_cast<float>(rows);
    const float du = 1.0f / static_cast<float>(columns);
    const float dv = 1.0f / static_cast<float>(rows);
    std::size_t filled = 0;
    for (std::int32_t i = 0; i < columns; ++i)
        for (std::int32_t j = 0; j < rows; ++j) {
            if (filled++ % VerticesPerStopCheck == 0 && runIsStopping())
                return false;
            const std::size_t m =
                static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * columns;
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            mesh.positions[m] = {fi * stepX, fj * stepY, 0.0f};
            // 1 - j * dv rounded once, not after the product as well.
            const float t = static_cast<float>(1.0 - static_cast<double>(fj) * dv);
            mesh.textureCoords[m] = {fi * du, t, 0.0f};
            mesh.smoothNormals[m] = {0.0f, 0.0f, 0.0f};
            mesh.faceNormals[m] = {0.0f, 0.0f, 0.0f};
        }
    return true;
}

} // namespace

void releaseWaveMesh() {
    waveMesh = WaveMesh{};
}

void buildWaveMesh() {
    releaseWaveMesh();
    const std::int32_t columns = vertexCountAlong(Settings.x_div);
    const std::int32_t rows = vertexCountAlong(Settings.y_div);
    const std::int64_t count = std::int64_t{columns} * rows;
    if (count == 0 || count > MaxWaveMeshVertices)
        return;
    WaveMesh mesh;
    mesh.columns = columns;
    mesh.rows = rows;
    try {
        const std::size_t n = static_cast<std::size_t>(count);
        mesh.positions.resize(n);
        mesh.textureCoords.resize(n);
        mesh.smoothNormals.resize(n);
        mesh.faceNormals.resize(n);
        mesh.columnTerms.resize(static_cast<std::size_t>(columns));
        mesh.rowTerms.resize(static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc&) {
        return;
    }
    // A mesh left half filled is freed with the local record: a stopped run keeps no mesh.
    if (fillFlatMesh(mesh))
        waveMesh = std::move(mesh);
}
