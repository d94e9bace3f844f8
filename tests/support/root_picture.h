// SPDX-License-Identifier: MIT
// Puts a known picture on an X server's root window, as the background that a screen grab sees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Sets the root window's background on displayName to colourAt(x, y) for every pixel (x from the
// left, y from the top) and waits until the server has drawn it. Returns false on failure.
bool setRootPicture(const std::string& displayName, const std::function<Rgb(int x, int y)>& colourAt);

// Four large blocks: red top-left, green top-right, blue bottom-left, white bottom-right.
Rgb quadrantPicture(int x, int y, int width, int height);
