// SPDX-License-Identifier: MIT
// Implements the cut with the box's edges scaled to the picture and rounded to the nearest
// pixel, so that outputs side by side get parts that meet without a gap or an overlap.
#include "host/desktop/desktop_part.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The edge at offset of a box of length size, in a picture of length pixels.
int scaledEdge(long long offset, long long size, int pixels) {
    return static_cast<int>((offset * pixels * 2 + size) / (size * 2));
}

} // namespace

RgbPicture desktopPartOf(const RgbPicture& whole, const std::vector<DesktopArea>& areas,
                         std::size_t part) {
    if (whole.empty() || part >= areas.size())
        return whole;
    long long left = LLONG_MAX;
    long long top = LLONG_MAX;
    long long right = LLONG_MIN;
    long long bottom = LLONG_MIN;
    for (const DesktopArea& area : areas) {
        if (area.width <= 0 || area.height <= 0)
            return whole;
        left = std::min<long long>(left, area.x);
        top = std::min<long long>(top, area.y);
        right = std::max<long long>(right, static_cast<long long>(area.x) + area.width);
        bottom = std::max<long long>(bottom, static_cast<long long>(area.y) + area.height);
    }
    const DesktopArea& area = areas[part];
    const long long boxWidth = right - left;
    const long long boxHeight = bottom - top;
    const int x0 = scaledEdge(area.x - left, boxWidth, whole.width);
    const int x1 = scaledEdge(area.x - left + area.width, boxWidth, whole.width);
    const int y0 = scaledEdge(area.y - top, boxHeight, whole.height);
    const int y1 = scaledEdge(area.y - top + area.height, boxHeight, whole.height);
    if (x1 <= x0 || y1 <= y0)
        return whole;
    RgbPicture cut;
    cut.width = x1 - x0;
    cut.height = y1 - y0;
    cut.rgb.resize(static_cast<std::size_t>(cut.width) * cut.height * 3);
    for (int y = 0; y < cut.height; ++y) {
        const std::uint8_t* from =
            whole.rgb.data() + (static_cast<std::size_t>(y0 + y) * whole.width + x0) * 3;
        std::memcpy(cut.rgb.data() + static_cast<std::size_t>(y) * cut.width * 3, from,
                    static_cast<std::size_t>(cut.width) * 3);
    }
    return cut;
}
