// SPDX-License-Identifier: MIT
// Draws the program's own picture: every pixel is a function of its place, so the picture
// scales to any screen and has edges and colours enough for both effects to show.
#include "host/desktop/own_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Colour {
    double red, green, blue; // 0 to 1
};

constexpr double pi = 3.14159265358979323846;
constexpr Colour skyTop = {0.10, 0.16, 0.42};
constexpr Colour skyHorizon = {0.98, 0.55, 0.30};
constexpr Colour sunColour = {1.00, 0.90, 0.55};
constexpr Colour farHills = {0.45, 0.25, 0.45};
constexpr Colour nearHills = {0.16, 0.12, 0.26};
constexpr Colour lakeColour = {0.12, 0.30, 0.45};

// Fractions of the picture's height (0 at the top) and width.
constexpr double horizonHeight = 0.62;
constexpr double sunCentreX = 0.68;
constexpr double sunCentreY = 0.42;
constexpr double sunRadius = 0.11; // of the height
// Beyond this distance from the sun's rim its glow is below a step of 8-bit colour.
constexpr double sunGlowReach = 0.45;

Colour mix(const Colour& a, const Colour& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

// The top edge of a range of hills at u across, as a fraction of the height.
double hillLine(double u, double base, double height, double phase) {
    return base - height * (0.55 * std::sin(2 * pi * (1.3 * u + phase)) +
                            0.30 * std::sin(2 * pi * (3.1 * u + 2 * phase)) +
                            0.15 * std::sin(2 * pi * (7.7 * u + 3 * phase)));
}

// The land above the lake, drawn row by row: the sky's colour depends on the row only, the hills'
// edges on the column only, so both are worked out once.
struct Land {
    std::vector<double> farEdge;  // per column, as a fraction of the height
    std::vector<double> nearEdge; // per column
    std::vector<double> sunDx2;   // per column, the squared distance across to the sun's centre
};

Land measureLand(int width, double aspect) {
    Land land{std::vector<double>(width), std::vector<double>(width), std::vector<double>(width)};
    for (int x = 0; x < width; ++x) {
        double u = (x + 0.5) / width;
        land.farEdge[x] = hillLine(u, 0.55, 0.06, 0.1);
        land.nearEdge[x] = hillLine(u, 0.61, 0.035, 0.37);
        double dx = (u - sunCentreX) * aspect;
        land.sunDx2[x] = dx * dx;
    }
    return land;
}

// The land at column x of a row whose sky colour is sky, v down from the top as a fraction of
// the height.
Colour landAt(const Land& land, int x, double v, const Colour& sky) {
    Colour colour = sky;
    double dy = v - sunCentreY;
    double distance2 = land.sunDx2[x] + dy * dy;
    constexpr double glowEnd = sunRadius + sunGlowReach;
    if (distance2 < sunRadius * sunRadius)
        colour = sunColour;
    else if (distance2 < glowEnd * glowEnd)
        colour = mix(colour, sunColour, 0.35 * std::exp(-(std::sqrt(distance2) - sunRadius) * 12));
    if (v > land.farEdge[x])
        colour = mix(farHills, skyHorizon, 0.25 * (horizonHeight - v) / 0.1);
    if (v > land.nearEdge[x])
        colour = nearHills;
    return colour;
}

void store(const Colour& colour, std::uint8_t* pixel) {
    pixel[0] = static_cast<std::uint8_t>(colour.red * 255 + 0.5);
    pixel[1] = static_cast<std::uint8_t>(colour.green * 255 + 0.5);
    pixel[2] = static_cast<std::uint8_t>(colour.blue * 255 + 0.5);
}

} // namespace

RgbPicture pictureDrawOwn(int width, int height, double shownAspect) {
    RgbPicture picture;
    if (!pictureSizeAllowed(width, height))
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    const double aspect = shownAspect > 0 ? shownAspect : static_cast<double>(width) / height;
    const Land land = measureLand(width, aspect);
    const int horizonRow = static_cast<int>(std::ceil(horizonHeight * height - 0.5));
    auto pixelAt = [&](int x, int y) {
        return picture.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    };
    for (int y = 0; y < std::min(horizonRow, height); ++y) {
        const double v = (y + 0.5) / height;
        const double t = v / horizonHeight;
        const Colour sky = mix(skyTop, skyHorizon, t * std::sqrt(t));
        for (int x = 0; x < width; ++x)
            store(landAt(land, x, v, sky), pixelAt(x, y));
    }
    // The lake mirrors the land, rippled, and darkens towards the viewer. The ripple is
    // sin(a + b) with a from the row and b from the column.
    std::vector<double> sinAcross(width);
    std::vector<double> cosAcross(width);
    for (int x = 0; x < width; ++x) {
        sinAcross[x] = std::sin(2 * pi * 3 * (x + 0.5) / width);
        cosAcross[x] = std::cos(2 * pi * 3 * (x + 0.5) / width);
    }
    for (int y = std::max(horizonRow, 0); y < height; ++y) {
        const double v = (y + 0.5) / height;
        const double depth = (v - horizonHeight) / (1 - horizonHeight);
        const double sinDown = std::sin(2 * pi * 40 * depth * depth);
        const double cosDown = std::cos(2 * pi * 40 * depth * depth);
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width;
            const double ripple = 0.012 * (sinDown * cosAcross[x] + cosDown * sinAcross[x]);
            const double mirrored = 2 * horizonHeight - v + ripple;
            const int sourceX = std::clamp(static_cast<int>((u + ripple) * width), 0, width - 1);
            const int sourceY =
                std::clamp(static_cast<int>(mirrored * height), 0, std::max(horizonRow - 1, 0));
            const std::uint8_t* above = pixelAt(sourceX, sourceY);
            const Colour reflected = {above[0] / 255.0, above[1] / 255.0, above[2] / 255.0};
            store(mix(reflected, lakeColour, 0.35 + 0.5 * depth), pixelAt(x, y));
        }
    }
    return picture;
}
