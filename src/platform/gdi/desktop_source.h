// SPDX-License-Identifier: MIT
// Where the desktop's picture comes from: the host supplies it (a screen grab, the screenshot a
// host handed over, or a picture of its own).
#pragma once

#include <cstdint>

// Writes the desktop's picture, stretched to width x height pixels, into pixels: rows from the
// top, each pixel the bytes blue, green, red. False, with pixels untouched, when none can be had.
bool hostStretchDesktop(std::int32_t width, std::int32_t height, std::uint8_t* pixels);
