// SPDX-License-Identifier: MIT
// The wave: every frame, new heights for the vertices of the WaveMesh from the formula that Mode
// selects, the vertex's position, the wave centre and the frame count.
#pragma once

// Overwrites the z of every vertex with the current Mode's formula at T = frameCounter; a Mode
// outside 1 to 4 leaves the heights as they are.
void updateWaveHeights();
