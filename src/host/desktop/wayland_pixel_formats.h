// SPDX-License-Identifier: MIT
// A compositor's copy of an output, from the bytes of a shared-memory buffer to an RgbPicture as
// the output shows it: the 32-bit wl_shm formats compositors copy into (8 or 10 bits a channel,
// red first or blue first, the top byte or bits alpha or unused), rows from the top or from the
// bottom, and the output's rotation or mirroring undone. Pure functions: no compositor needed.
#pragma once

#include "host/desktop/picture.h"

#include <cstdint>

// Whether waylandPictureFromBuffer reads the wl_shm format: XRGB8888, ARGB8888, XBGR8888,
// ABGR8888, XRGB2101010, ARGB2101010, XBGR2101010 or ABGR2101010. Alpha is ignored: an output's
// pixels are what it shows.
bool waylandShmFormatReadable(std::uint32_t format);

// A copy in memory: width x height pixels of 4 bytes, stride bytes from one row to the next.
struct WaylandCopiedBuffer {
    const std::uint8_t* bytes;
    int width;
    int height;
    int stride;
    std::uint32_t format; // a wl_shm format
    bool rowsFromBottom;  // the compositor's y-inverted copy
};

// The copy's pixels in the output's buffer coordinates, rows from the top, 10-bit channels
// rounded to 8 bits. Empty when the format is not readable, the stride is shorter than a row or
// the size is outside the picture bounds.
RgbPicture waylandPictureFromBuffer(const WaylandCopiedBuffer& buffer);

// picture, an output's pixels in its buffer coordinates, as the output shows them: transform
// (a wl_output transform, the one the compositor applied to the output's contents) undone, so a
// quarter turn gives a picture of height x width. Unknown transforms leave the picture as it is.
RgbPicture waylandPictureAsShown(const RgbPicture& picture, std::uint32_t transform);
