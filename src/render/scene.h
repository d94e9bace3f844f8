// SPDX-License-Identifier: MIT
// The scene set-up of a run: screen size, wave centre, seed, both effects' geometry, camera
// motion, projection and all fixed OpenGL state.
#pragma once

void setupScene();
