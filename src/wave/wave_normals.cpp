// SPDX-License-Identifier: MIT
// The two normal passes of the wave mesh: a unit normal per cell from its corners' heights, and
// per vertex the mean of four neighbouring cells' normals for smooth shading.
#include "wave/wave_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

struct Double3 {
    double x, y, z;
};

Double3 difference(const Float3& a, const Float3& b) {
    return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
            static_cast<double>(a.z) - b.z};
}

} // namespace

// The cross product and its length are worked out in double; only the unit normal is stored as
// float.
void updateFaceNormals() {
    const std::size_t columns = static_cast<std::size_t>(waveMesh.columns);
    const std::size_t rows = static_cast<std::size_t>(waveMesh.rows);
    const Float3* positions = waveMesh.positions.data();
    Float3* faceNormals = waveMesh.faceNormals.data();
    for (std::size_t j = 0; j + 1 < rows; ++j)
        for (std::size_t i = 0; i + 1 < columns; ++i) {
            const std::size_t m = i + j * columns;
            const Double3 a = difference(positions[m], positions[m + 1]);
            const Double3 b = difference(positions[m + columns + 1], positions[m + 1]);
            const Double3 n = {a.z * b.y - a.y * b.z, a.x * b.z - a.z * b.x, a.y * b.x - a.x * b.y};
            const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // Only a screen of zero width or height gives cells without area.
            if (length > 0.0) {
                const double inverse = 1.0 / length;
                faceNormals[m] = {static_cast<float>(n.x * inverse),
                                  static_cast<float>(n.y * inverse),
                                  static_cast<float>(n.z * inverse)};
            } else {
                faceNormals[m] = {0.0f, 0.0f, 1.0f};
            }
        }
}

void updateSmoothNormals() {
    const std::size_t columns = static_cast<std::size_t>(waveMesh.columns);
    const std::size_t rows = static_cast<std::size_t>(waveMesh.rows);
    if (columns < 2 || rows < 2)
        return;
    const Float3* faceNormals = waveMesh.faceNormals.data();
    Float3* smoothNormals = waveMesh.smoothNormals.data();
    for (std::size_t j = 0; j + 1 < rows; ++j)
        for (std::size_t i = 0; i + 1 < columns; ++i) {
            const std::size_t m = i + j * columns;
            Float3 sum = faceNormals[m];
            sum += faceNormals[m + 1];
            sum += faceNormals[m + columns + 1];
            sum += faceNormals[m + columns];
            smoothNormals[m] = {0.25f * sum.x, 0.25f * sum.y, 0.25f * sum.z};
        }
    // The pass above writes no vertex of the last column or row; a zero normal there would
    // light those vertices at random under GL_NORMALIZE.
    const std::size_t lastColumn = columns - 1;
    const std::size_t lastRow = rows - 1;
    for (std::size_t j = 0; j < rows; ++j)
        smoothNormals[lastColumn + j * columns] =
            smoothNormals[lastColumn - 1 + std::min(j, lastRow - 1) * columns];
    for (std::size_t i = 0; i < lastColumn; ++i)
        smoothNormals[i + lastRow * columns] = smoothNormals[i + (lastRow - 1) * columns];
}
