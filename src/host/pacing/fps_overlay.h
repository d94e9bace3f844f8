// SPDX-License-Identifier: MIT
// The frame rate drawn over a finished frame, in the bottom-left corner: white "FPS: 59.8" on a
// black box, from a small font of our own, with every OpenGL state it touches put back.
#pragma once

// Draws the rate (frames per second; "--" when negative) into the current context's viewport.
void fpsOverlayDraw(double framesPerSecond);
