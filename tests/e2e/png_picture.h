// Reads a PNG file written by the saver's --screenshot into RGB bytes, for end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows from the top, 3 bytes a pixel
};

// False when the file is missing or not an 8-bit RGB or RGBA PNG.
bool readPngPicture(const std::string& path, PngPicture* picture);
