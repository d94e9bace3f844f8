// SPDX-License-Identifier: MIT
// Implements the reading of wl_shm pixels and the undoing of an output's transform.
#include "host/desktop/wayland_pixel_formats.h"

#include <wayland-client-protocol.h>

#include <array>

namespace {

// Where a format's channels lie in its little-endian 32-bit pixel.
struct ChannelLayout {
    std::uint32_t format;
    // Each shift counts the bits below its channel: for XRGB8888 red is (pixel >> 16) & 255, and
    // blue, at shift 0, is the pixel's first byte in memory.
    int redShift;
    int greenShift;
    int blueShift;
    int bits;
};

// The X and A forms share their shifts because the top bits are never read. Both the readability
// test and the conversion look formats up here, so an added row takes effect in both; it must be a
// format of 4 bytes a pixel, the step the conversion loop takes.
constexpr std::array<ChannelLayout, 8> layouts = {{
    {WL_SHM_FORMAT_XRGB8888, 16, 8, 0, 8},
    {WL_SHM_FORMAT_ARGB8888, 16, 8, 0, 8},
    {WL_SHM_FORMAT_XBGR8888, 0, 8, 16, 8},
    {WL_SHM_FORMAT_ABGR8888, 0, 8, 16, 8},
    {WL_SHM_FORMAT_XRGB2101010, 20, 10, 0, 10},
    {WL_SHM_FORMAT_ARGB2101010, 20, 10, 0, 10},
    {WL_SHM_FORMAT_XBGR2101010, 0, 10, 20, 10},
    {WL_SHM_FORMAT_ABGR2101010, 0, 10, 20, 10},
}};

const ChannelLayout* layoutOf(std::uint32_t format) {
    for (const ChannelLayout& layout : layouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

// A channel of the given width, rounded to 0 to 255.
std::uint8_t channelByte(std::uint32_t pixel, int shift, int bits) {
    const std::uint32_t maximum = (1u << bits) - 1;
    const std::uint32_t value = (pixel >> shift) & maximum;
    // Half of maximum is added so that the division rounds to the nearest: a 10-bit 512 gives
    // (130560 + 511) / 1023 = 128 and 1023 gives 255, while an 8-bit value comes out unchanged.
    return static_cast<std::uint8_t>((value * 255u + maximum / 2) / maximum);
}

} // namespace

bool waylandShmFormatReadable(std::uint32_t format) {
    return layoutOf(format) != nullptr;
}

RgbPicture waylandPictureFromBuffer(const WaylandCopiedBuffer& buffer) {
    RgbPicture picture;
    const ChannelLayout* layout = layoutOf(buffer.format);
    // These checks come before the allocation and the first read. The row length is computed as
    // long long, so a large width cannot overflow int in the comparison.
    if (layout == nullptr || buffer.bytes == nullptr ||
        !pictureSizeAllowed(buffer.width, buffer.height) ||
        buffer.stride < static_cast<long long>(buffer.width) * 4)
        return picture;
    picture.width = buffer.width;
    picture.height = buffer.height;
    picture.rgb.resize(static_cast<size_t>(buffer.width) * buffer.height * 3);
    for (int y = 0; y < buffer.height; ++y) {
        // For a copy of 1080 rows from the bottom, y = 0 reads row 1079 and y = 1079 reads row 0,
        // so the result runs from the top either way.
        const int sourceRow = buffer.rowsFromBottom ? buffer.height - 1 - y : y;
        const std::uint8_t* in = buffer.bytes + static_cast<size_t>(sourceRow) * buffer.stride;
        std::uint8_t* out = picture.rgb.data() + static_cast<size_t>(y) * buffer.width * 3;
        for (int x = 0; x < buffer.width; ++x, in += 4, out += 3) {
            // Assembled byte by byte, the value is the same whatever the host's byte order, and
            // the input needs no 4-byte alignment.
            const std::uint32_t pixel = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 |
                                        std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
            out[0] = channelByte(pixel, layout->redShift, layout->bits);
            out[1] = channelByte(pixel, layout->greenShift, layout->bits);
            out[2] = channelByte(pixel, layout->blueShift, layout->bits);
        }
    }
    return picture;
}

RgbPicture waylandPictureAsShown(const RgbPicture& picture, std::uint32_t transform) {
    // The upper bound relies on FLIPPED_270 being the highest transform value; beyond it the
    // picture is returned unchanged.
    if (transform == WL_OUTPUT_TRANSFORM_NORMAL || transform > WL_OUTPUT_TRANSFORM_FLIPPED_270 ||
        picture.empty())
        return picture;
    const bool quarterTurn =
        transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
        transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
    RgbPicture shown;
    // A 1080 x 1920 buffer under a quarter turn becomes a 1920 x 1080 picture; the number of bytes
    // stays the same.
    shown.width = quarterTurn ? picture.height : picture.width;
    shown.height = quarterTurn ? picture.width : picture.height;
    shown.rgb.resize(picture.rgb.size());
    const int lastColumn = shown.width - 1;
    const int lastRow = shown.height - 1;
    for (int v = 0; v < shown.height; ++v) {
        for (int u = 0; u < shown.width; ++u) {
            // The buffer's pixel that the compositor made of the shown pixel (u, v): the shown
            // picture mirrored left to right for the flipped transforms, then turned a quarter
            // anticlockwise once, twice or three times.
            int x = u;
            int y = v;
            // For that 1080 x 1920 buffer under TRANSFORM_90, lastColumn is 1919, so the shown
            // corner (0, 0) comes from buffer pixel (0, 1919) and the shown (1919, 0) from (0, 0).
            // x must stay below picture.width and y below picture.height, which is why the quarter
            // turns take x from v and y from u.
            switch (transform) {
            case WL_OUTPUT_TRANSFORM_90:
                x = v, y = lastColumn - u;
                break;
            case WL_OUTPUT_TRANSFORM_180:
                x = lastColumn - u, y = lastRow - v;
                break;
            case WL_OUTPUT_TRANSFORM_270:
                x = lastRow - v, y = u;
                break;
            case WL_OUTPUT_TRANSFORM_FLIPPED:
                x = lastColumn - u;
                break;
            case WL_OUTPUT_TRANSFORM_FLIPPED_90:
                x = v, y = u;
                break;
            case WL_OUTPUT_TRANSFORM_FLIPPED_180:
                y = lastRow - v;
                break;
            case WL_OUTPUT_TRANSFORM_FLIPPED_270:
                x = lastRow - v, y = lastColumn - u;
                break;
            default:
                break;
            }
            const std::uint8_t* in =
                picture.rgb.data() + (static_cast<size_t>(y) * picture.width + x) * 3;
            std::uint8_t* out = shown.rgb.data() + (static_cast<size_t>(v) * shown.width + u) * 3;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return shown;
}
