// Draws the program's own picture: every pixel is a function of its place, so the picture
// scales to any screen and has edges and colours enough for both effects to show.
#include "platform/pictures/own_picture.h"

#include <algorithm>
#include <cmath>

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

// The scene above the lake at (u, v), both fractions, v from the top; aspect is width / height.
Colour land(double u, double v, double aspect) {
    Colour colour = mix(skyTop, skyHorizon, std::pow(v / horizonHeight, 1.6));
    double dx = (u - sunCentreX) * aspect;
    double dy = v - sunCentreY;
    double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < sunRadius)
        colour = sunColour;
    else
        colour = mix(colour, sunColour, 0.35 * std::exp(-(distance - sunRadius) * 12));
    if (v > hillLine(u, 0.55, 0.06, 0.1))
        colour = mix(farHills, skyHorizon, 0.25 * (horizonHeight - v) / 0.1);
    if (v > hillLine(u, 0.61, 0.035, 0.37))
        colour = nearHills;
    return colour;
}

} // namespace

RgbPicture pictureDrawOwn(int width, int height, double shownAspect) {
    RgbPicture picture;
    if (!pictureSizeAllowed(width, height))
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    double aspect = shownAspect > 0 ? shownAspect : static_cast<double>(width) / height;
    for (int y = 0; y < height; ++y) {
        double v = (y + 0.5) / height;
        for (int x = 0; x < width; ++x) {
            double u = (x + 0.5) / width;
            Colour colour;
            if (v < horizonHeight) {
                colour = land(u, v, aspect);
            } else {
                // The lake mirrors the land, rippled, and darkens towards the viewer.
                double depth = (v - horizonHeight) / (1 - horizonHeight);
                double ripple = 0.012 * std::sin(2 * pi * (40 * depth * depth + 3 * u));
                double mirrored = std::max(0.0, 2 * horizonHeight - v + ripple);
                colour = mix(land(u + ripple, mirrored, aspect), lakeColour, 0.35 + 0.5 * depth);
            }
            std::uint8_t* pixel = picture.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(std::lround(colour.red * 255));
            pixel[1] = static_cast<std::uint8_t>(std::lround(colour.green * 255));
            pixel[2] = static_cast<std::uint8_t>(std::lround(colour.blue * 255));
        }
    }
    return picture;
}
