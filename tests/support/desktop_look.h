// SPDX-License-Identifier: MIT
// A desktop-like picture for runs that need something to snapshot and pictures for people to
// look at: the program's own landscape with a window of thin text-like lines over it, and a red,
// green, blue and white block in the four corners.
#pragma once

#include "host/desktop/picture.h"
#include "support/root_picture.h"

#include <functional>

// The picture's colour at each pixel of a width x height desktop.
std::function<Rgb(int x, int y)> desktopLook(int width, int height);
