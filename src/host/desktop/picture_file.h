// SPDX-License-Identifier: MIT
// Pictures read from files: PNG through libpng, JPEG through libjpeg, told apart by their first
// bytes, not by their names.
#pragma once

#include "host/desktop/picture.h"

#include <cstdio>
#include <string>

// Decodes the file at path into picture. False (and picture untouched) for a file that cannot
// be read, is neither PNG nor JPEG, is damaged, or is larger than the picture bounds.
bool pictureLoadFile(const std::string& path, RgbPicture& picture);
// The same for a file already open for reading, decoded from its start; the file stays open.
bool pictureLoadOpenFile(std::FILE* file, RgbPicture& picture);
