// SPDX-License-Identifier: MIT
// The desktop snapshot of a run on Wayland: the copy of the output the run covers, taken before
// the run's surface maps; else, when the compositor gives no copy, the desktop portal's
// screenshot; else the program's own picture.
#pragma once

#include "platform/wayland/wayland_connection.h"

#include <cstddef>
#include <cstdint>

// The copy of connection's output of index output, else the portal's screenshot, else the own
// picture for an output of outputWidth x outputHeight, stretched to width x height into pixels
// as the snapshot's rows of blue, green, red bytes.
void waylandStretchDesktop(const WaylandConnection& connection, std::size_t output,
                           int outputWidth, int outputHeight, std::int32_t width,
                           std::int32_t height, std::uint8_t* pixels);
