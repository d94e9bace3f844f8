// SPDX-License-Identifier: MIT
// The part of a picture of the whole desktop that one of its outputs shows: the desktop's
// picture as a screenshot of all outputs gives it, cut by the outputs' places.
#pragma once

#include "host/desktop/picture.h"

#include <cstddef>
#include <vector>

// A rectangle of the desktop, in any one unit for all (the compositor's logical pixels).
struct DesktopArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The part of whole that areas[part] covers, where whole shows the box around all of areas
// stretched to its size; whole itself when part names no area, an area has no size, or the cut
// would be empty.
RgbPicture desktopPartOf(const RgbPicture& whole, const std::vector<DesktopArea>& areas,
                         std::size_t part);
