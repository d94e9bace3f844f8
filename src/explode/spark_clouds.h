// SPDX-License-Identifier: MIT
// The spark trails of flying pieces: 1000 display lists of point clouds, drawn once per run and
// compiled when the first trail is drawn, at the recorded positions of a piece's trail.
#pragma once

#include <cstdint>

class Piece;

constexpr int SparkCloudCount = 1000;

// The display-list names of the SparkClouds, 0 until they are compiled; cloud i spans a cube
// whose side grows with i.
extern std::uint32_t sparkClouds[SparkCloudCount];

// Draws the random points of the 1000 SparkClouds, for compileSparkClouds; needs the OpenGL
// context and the grid's settings. Stops between two clouds when the run is being stopped. Sets
// the trails' pacing for the context's renderer.
void buildSparkClouds();

// Compiles the clouds that buildSparkClouds drew into their display lists, once a build;
// drawTrail calls it first.
void compileSparkClouds();

// Makes the trails wait for the renderer to finish what it was given after every
// trailsBetweenWaits trails (0: never).
void setTrailPacing(int trailsBetweenWaits);

// Draws the clouds of the piece's trail, in the wall's coordinates.
void drawTrail(const Piece& piece);
