// SPDX-License-Identifier: MIT
// Encodes a picture read back from OpenGL as a PNG file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgba holds width x height pixels of 4 bytes, rows from the bottom; the PNG gets RGB rows
// from the top. False, with png left empty, when the frame is empty or cannot be encoded.
bool pngEncodeFrame(int width, int height, const std::vector<std::uint8_t>& rgba, std::string& png);
