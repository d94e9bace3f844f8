// SPDX-License-Identifier: MIT
// Draws the wave mesh: one GL_QUADS batch, a quad per cell, with per-vertex smoothed normals or
// one face normal per quad.
#include "wave/wave_mesh.h"

#include "settings/settings.h"

#include <GL/gl.h>

namespace {

void sendCorner(std::size_t k, bool smooth) {
    if (smooth)
        glNormal3fv(&waveMesh.smoothNormals[k].x);
    glTexCoord2f(waveMesh.textureCoords[k].x, waveMesh.textureCoords[k].y);
    glVertex3fv(&waveMesh.positions[k].x);
}

} // namespace

void drawWaveMesh() {
    const std::size_t columns = static_cast<std::size_t>(waveMesh.columns);
    const std::size_t rows = static_cast<std::size_t>(waveMesh.rows);
    const bool smooth = Settings.xyGoraud != 0;
    updateFaceNormals();
    if (smooth)
        updateSmoothNormals();
    glBegin(GL_QUADS);
    for (std::size_t j = 0; j + 1 < rows; ++j)
        for (std::size_t i = 0; i + 1 < columns; ++i) {
            const std::size_t m = i + j * columns;
            if (!smooth)
                glNormal3fv(&waveMesh.faceNormals[m].x);
            sendCorner(m, smooth);
            sendCorner(m + 1, smooth);
            sendCorner(m + columns + 1, smooth);
            sendCorner(m + columns, smooth);
        }
    glEnd();
}
