// SPDX-License-Identifier: MIT
// The spark trails of flying pieces: 1000 display lists of point clouds, built once per run,
// drawn at the recorded positions of a piece's trail.
#pragma once

#include <cstdint>

class Piece;

constexpr int SparkCloudCount = 1000;

// The display-list names of the SparkClouds; cloud i spans a cube whose side grows with i.
extern std::uint32_t sparkClouds[SparkCloudCount];

// Compiles the 1000 SparkClouds; needs the OpenGL context and the grid's settings. Stops between
// two clouds when the run is being stopped. Sets the trails' pacing for the context's renderer.
void buildSparkClouds();

// Makes the trails wait for the renderer to finish what it was given after every
// trailsBetweenWaits trails (0: never).
void setTrailPacing(int trailsBetweenWaits);

// Draws the clouds of the piece's trail, in the wall's coordinates.
void drawTrail(const Piece& piece);
