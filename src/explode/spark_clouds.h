// The spark trails of flying pieces: 1000 display lists of point clouds, built once per run,
// drawn at the recorded positions of a piece's trail.
#pragma once

class Piece;

// Compiles the 1000 SparkClouds; needs the OpenGL context and the grid's settings.
void buildSparkClouds();

// Draws the clouds of the piece's trail, in the wall's coordinates.
void drawTrail(const Piece& piece);
