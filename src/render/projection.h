// SPDX-License-Identifier: MIT
// The scene's perspective projection: a 120-degree field of view between the near and far
// planes, at the fixed 4:3 aspect or, when projectionShape is window, at the viewport's own,
// which it follows when the window changes size.
#pragma once

// Sets the projection matrix for the viewport as it is; leaves the model-view matrix current.
void setProjection();

// Before a frame: with the window's shape, sets the projection again when the viewport has
// changed since it was last set; otherwise does nothing.
void followWindowShape();
