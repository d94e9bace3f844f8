// SPDX-License-Identifier: MIT
// The snapshot of the desktop (ScreenImage) and the one texture made from it (ScreenTexture).
#pragma once

#include <GL/gl.h>

#include <cstdint>

// The largest ScreenImage that is taken (4096 x 4096 pixels, 48 MiB); a larger one, like one
// whose memory cannot be had, is not taken, and the effects then draw untextured.
constexpr std::int64_t MaxScreenImagePixels = std::int64_t{4096} * 4096;

// ScreenImage: screenTextureWidth x screenTextureHeight pixels, rows from the top of the screen,
// each pixel the bytes blue, green, red; null whenever no image waits for upload.
extern std::uint8_t* screenImage;

// ScreenTexture: the texture name, 0 until createScreenTexture has made it.
extern GLuint screenTexture;

// On the window's thread, before the RenderThread starts: grabs the whole desktop, stretched to
// screenTextureWidth x screenTextureHeight, into ScreenImage. A size of 0 or less, or beyond
// MaxScreenImagePixels, leaves ScreenImage null; a desktop that cannot be grabbed gives a white
// image.
void captureDesktop();

// On the RenderThread, with the context current and the scene set up: uploads ScreenImage as
// the mipmapped ScreenTexture, leaves it bound and frees ScreenImage.
void createScreenTexture();

// Frees ScreenImage, if there is one.
void releaseScreenImage();
