// SPDX-License-Identifier: MIT
// One picture of the desktop for a whole group of runs: the group's process takes it once and
// hands it to every run through an inherited, sealed memory file that QUORVANE_DESKTOP_PICTURE
// names, so that a compositor that copies nothing is asked once, not once per output.
#pragma once

#include "host/desktop/picture.h"

#include <string>

// The variable ("NAME=value") that gives a run of the group picture, left open for the runs to
// inherit; an empty picture is given as none, so that no run asks again. Empty when no memory
// file can be had: each run then asks for itself.
std::string desktopSharePicture(const RgbPicture& picture);

// In a run of a group whose process shared a picture: true, with picture set (empty when the
// group had none), and the file closed. False when the run was given none.
bool desktopTakeSharedPicture(RgbPicture* picture);
