// SPDX-License-Identifier: MIT
// The --y4m stream: every frame a run shows, as a YUV4MPEG2 stream that ffmpeg and mpv read
// (C420jpeg in full range, 60 frames a second, square pixels, progressive). The stream takes the size of the
// first frame; a later frame of another size keeps its top left corner, padded with black.
#pragma once

#include <cstdint>
#include <string>

// Before the run: opens path for writing ("-": standard output). Returns an empty string, or
// one line telling why the file cannot be written.
std::string y4mStreamOpen(const std::string& path);

// Whether a stream is open and has not failed.
bool y4mStreamWriting();

// From the drawing thread, before the swap: writes the frame (RGBA rows from the bottom, as
// OpenGL reads them); the first also writes the header. A write that fails ends the run, as
// input would, and the stream writes nothing more.
void y4mStreamWriteFrame(const std::uint8_t* rgba, int width, int height);

// After the run: flushes and closes the stream. Returns an empty string, or one line telling
// why it could not be written whole.
std::string y4mStreamClose();
