// SPDX-License-Identifier: MIT
// One frame of a YUV4MPEG2 stream of colour space C420jpeg: full-range BT.601 luma for every
// pixel, then the two chroma planes at half the width and height (rounded up), each sample the
// average of the 2 x 2 pixels it is sited between, as JPEG and ffmpeg's yuvj420p place them.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of the three planes of a width x height frame.
std::size_t y4mFrameBytes(int width, int height);

// The planes of the width x height frame drawn from rgba, a frameWidth x frameHeight frame of
// RGBA rows from the bottom, as OpenGL reads them: a frame of another size keeps its top left
// corner, and what it lacks is black.
void y4mConvertFrame(const std::uint8_t* rgba, int frameWidth, int frameHeight, int width,
                     int height, std::vector<std::uint8_t>* planes);
