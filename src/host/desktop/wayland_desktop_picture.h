// SPDX-License-Identifier: MIT
// The desktop snapshot of a run on Wayland: the copy of the output the run covers, taken before
// the run's surface maps; else, when the compositor gives no copy, the output's part of the
// desktop portal's screenshot (taken once for a group of runs, by the group's process); else the
// program's own picture.
#pragma once

#include "platform/wayland/wayland_connection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The copy of connection's output of index output, else its part of the portal's screenshot
// (the group's, where it shared one), placed by the outputs' places, else the own picture for an output of outputWidth x outputHeight, stretched to width x height into pixels
// as the snapshot's rows of blue, green, red bytes.
void waylandStretchDesktop(const WaylandConnection& connection, std::size_t output,
                           int outputWidth, int outputHeight, std::int32_t width,
                           std::int32_t height, std::uint8_t* pixels);

// From a group's process, before its runs start: where the compositor copies nothing, the
// portal's screenshot taken once, as the variable that hands it to every run; else nothing.
std::vector<std::string> waylandShareDesktop(const WaylandConnection& connection);
