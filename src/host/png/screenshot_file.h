// SPDX-License-Identifier: MIT
// The --screenshot file: the last frame written as a PNG beside its target and renamed into
// place, so that the target is either the old file, whole, or the new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the width x height frame (RGBA rows from the bottom, as OpenGL reads them) to path.
// A symbolic link at path is followed to the file it names; anything there that is not a
// regular file (a FIFO, a folder, a device) is left alone and refused. Returns an empty string
// when written, otherwise one line telling why not, with the path quoted and its control
// characters escaped; the old file is then untouched and no temporary file is left behind.
// An empty frame means that no frame was drawn.
std::string screenshotWrite(const std::string& path, int width, int height,
                            const std::vector<std::uint8_t>& rgba);
