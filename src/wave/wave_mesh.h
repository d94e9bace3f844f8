// SPDX-License-Identifier: MIT
// The WaveMesh: a grid of x_div x y_div vertices laid over the desktop picture, with its texture
// coordinates and the face and smoothed normals that light it; built once per run, drawn every
// frame as one batch of textured quads.
#pragma once

#include "common/float3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest mesh that is built (1024 x 1024 vertices, 48 MiB for the four arrays); a larger
// grid is treated like one whose memory cannot be had: there is no mesh and nothing is drawn.
constexpr std::int64_t MaxWaveMeshVertices = std::int64_t{1} << 20;

struct WaveMesh {
    std::int32_t columns = 0; // vertices per row, X
    std::int32_t rows = 0;    // vertices per column, Y
    // Indexed by m = i + j * columns, rows from the bottom (j = 0) up.
    std::vector<Float3> positions;
    std::vector<Float3> textureCoords;
    std::vector<Float3> smoothNormals;
    std::vector<Float3> faceNormals;
    // Scratch for the height update, one entry per column and per row, so that a frame
    // allocates nothing.
    std::vector<double> columnTerms;
    std::vector<double> rowTerms;

    std::size_t vertexCount() const { return positions.size(); }
};

extern WaveMesh waveMesh;

// Frees the mesh there is and builds a flat one from x_div, y_div and the screen's size. When the
// run is being stopped it stops filling and keeps no mesh.
void buildWaveMesh();

// Frees the mesh.
void releaseWaveMesh();

// The unit normal of every cell, stored at the index of its corner (i, j).
void updateFaceNormals();

// The mean of the face normals of the four cells that meet at vertex (i + 1, j + 1), stored at
// (i, j); the last column and row of vertices take the normal of the nearest vertex so written.
void updateSmoothNormals();

// Works out the normals (smoothed ones when xyGoraud is set) and draws every cell as a textured
// quad, in one GL_QUADS batch.
void drawWaveMesh();
