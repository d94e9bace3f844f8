// SPDX-License-Identifier: MIT
// The desktop snapshot of a run on Wayland: the copy of the output the run covers, taken before
// the run's surface maps; else, when the compositor gives no copy, the desktop portal's
// screenshot; else the program's own picture.
#pragma once

#include <cstdint>
#include <string>

struct wl_display;

// The copy of display's output named output (the first when empty), else the portal's
// screenshot, else the own picture for an output of outputWidth x outputHeight, stretched to
// width x height into pixels as the snapshot's rows of blue, green, red bytes.
void waylandStretchDesktop(wl_display* display, const std::string& output, int outputWidth,
                           int outputHeight, std::int32_t width, std::int32_t height,
                           std::uint8_t* pixels);
