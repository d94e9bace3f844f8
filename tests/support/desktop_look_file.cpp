// SPDX-License-Identifier: MIT
// Implements the desktop look's file through the saver's own PNG encoder.
#include "support/desktop_look_file.h"

#include "host/png/png_file.h"
#include "support/desktop_look.h"

#include <cstdint>
#include <fstream>
#include <vector>

bool writeDesktopLookFile(const std::string& path, int width, int height) {
    const auto look = desktopLook(width, height);
    // The encoder takes OpenGL's rows, from the bottom.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = look(x, y);
            rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 255});
        }
    }
    std::string png;
    if (!pngEncodeFrame(width, height, rgba, png))
        return false;
    std::ofstream file(path, std::ios::binary);
    file << png;
    return static_cast<bool>(file.flush());
}
