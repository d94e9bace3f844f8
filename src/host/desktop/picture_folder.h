// SPDX-License-Identifier: MIT
// A random picture from a folder of the user's (XScreenSaver's imageDirectory).
#pragma once

#include "host/desktop/picture.h"

#include <string>

// Looks through folder and its subfolders (hidden ones left out) for PNG and JPEG files and
// loads one at random, trying others when one cannot be decoded. False when none can be had.
bool pictureLoadFromFolder(const std::string& folder, RgbPicture& picture);
