// SPDX-License-Identifier: MIT
// The desktop look (desktop_look.h) as a PNG file, for runs given their desktop with --desktop.
#pragma once

#include <string>

// Writes the look of a width x height desktop to path as a PNG; false when it cannot.
bool writeDesktopLookFile(const std::string& path, int width, int height);
