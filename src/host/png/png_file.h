// Writes a picture read back from OpenGL to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgba holds width x height pixels of 4 bytes, rows from the bottom; the file gets RGB rows
// from the top. False when the file cannot be written.
bool pngWriteFrame(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgba);
