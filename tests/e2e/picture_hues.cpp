// SPDX-License-Identifier: MIT
#include "e2e/picture_hues.h"

#include <gtest/gtest.h>

#include <cstddef>

// A channel from 61 to 99 is neither high nor low, so it matches no case: (200, 80, 30) is other,
// neither red nor yellow.
Hue hueOf(const std::uint8_t* rgb) {
    const auto high = [](int value) { return value >= 100; };
    const auto low = [](int value) { return value <= 60; };
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    if (high(r) && high(g) && high(b))
        return Hue::white;
    if (low(r) && low(g) && low(b))
        return Hue::black;
    if (high(r) && low(g) && low(b))
        return Hue::red;
    if (low(r) && high(g) && low(b))
        return Hue::green;
    if (low(r) && low(g) && high(b))
        return Hue::blue;
    if (high(r) && high(g) && low(b))
        return Hue::yellow;
    if (low(r) && high(g) && high(b))
        return Hue::cyan;
    if (high(r) && low(g) && high(b))
        return Hue::magenta;
    return Hue::other;
}

// Both fractions must be at least 0 and below 1, since 1.0 would index one past the last column or
// row. The product is truncated: 0.45 of a width of 160 is column 72.
Hue hueAt(const RgbPicture& picture, double x, double y) {
    const int column = static_cast<int>(x * picture.width);
    const int row = static_cast<int>(y * picture.height);
    return hueOf(picture.rgb.data() + (static_cast<std::size_t>(row) * picture.width + column) * 3);
}

namespace {
constexpr Hue QuadrantHues[] = {Hue::red, Hue::green, Hue::blue, Hue::white};

bool isQuadrantHue(Hue hue) {
    for (const Hue quadrant : QuadrantHues)
        if (hue == quadrant)
            return true;
    return false;
}
} // namespace

void expectSameScene(const RgbPicture& reference, const RgbPicture& other) {
    constexpr int Columns = 32;
    constexpr int Rows = 24;
    // The half step samples the middle of a cell: column 0 of 32 is 1/64, pixel 10 of a picture
    // 640 wide.
    const auto referenceHue = [&reference](int column, int row) {
        return hueAt(reference, (column + 0.5) / Columns, (row + 0.5) / Rows);
    };
    // Hue::other is the last enumerator, so its value plus one gives every hue a slot.
    bool seen[static_cast<int>(Hue::other) + 1] = {};
    // The outermost cells are left out because each point compared needs a neighbour on all four
    // sides.
    for (int row = 1; row + 1 < Rows; ++row) {
        for (int column = 1; column + 1 < Columns; ++column) {
            const Hue expected = referenceHue(column, row);
            if (!isQuadrantHue(expected) || referenceHue(column - 1, row) != expected ||
                referenceHue(column + 1, row) != expected ||
                referenceHue(column, row - 1) != expected ||
                referenceHue(column, row + 1) != expected)
                continue;
            seen[static_cast<int>(expected)] = true;
            const double x = (column + 0.5) / Columns;
            const double y = (row + 0.5) / Rows;
            EXPECT_EQ(static_cast<int>(hueAt(other, x, y)), static_cast<int>(expected))
                << "at " << x << ", " << y;
        }
    }
    // Without this check a reference with no clear quadrant hue, say an all-black frame, would
    // pass with nothing compared.
    for (const Hue quadrant : QuadrantHues)
        EXPECT_TRUE(seen[static_cast<int>(quadrant)]) << "hue " << static_cast<int>(quadrant);
}
