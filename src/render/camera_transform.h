// SPDX-License-Identifier: MIT
// The camera's transform put into OpenGL at the start of each frame.
#pragma once

// Pushes the modelview matrix, applies cameraTransform about the picture's centre (translation,
// rotations about X, Y and Z, zoom, then the picture's centre moved to the origin) and sets the
// colour to opaque white. The frame pops the matrix once it has drawn.
void pushCameraTransform();
