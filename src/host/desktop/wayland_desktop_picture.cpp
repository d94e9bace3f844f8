// SPDX-License-Identifier: MIT
// Implements the Wayland snapshot over the output copies (wayland_screencopy.h), else the
// portal's screenshot (portal_screenshot.h, shared_desktop_picture.h) cut to the output's place
// (desktop_part.h), and the stretch that the X11 pictures go through.
// A copy of one colour is no picture of the desktop, as a failed grab on X11 is not.
#include "host/desktop/wayland_desktop_picture.h"

#include "host/desktop/desktop_part.h"
#include "host/desktop/desktop_picture.h"
#include "host/desktop/portal_screenshot.h"
#include "host/desktop/shared_desktop_picture.h"
#include "host/desktop/wayland_screencopy.h"

namespace {

// How long the compositor has for the copy before the own picture is drawn instead.
constexpr std::chrono::milliseconds kCopyLimit{2000};

// The part of the desktop's whole picture that output shows, placed by every output's place;
// all of it when a place is unknown.
RgbPicture outputPart(const RgbPicture& whole, const WaylandConnection& connection,
                      std::size_t output) {
    std::vector<DesktopArea> areas;
    std::size_t part = 0;
    for (std::size_t index = 0; index < connection.outputs.size(); ++index) {
        const WaylandOutput& announced = connection.outputs[index];
        if (!announced.place)
            return whole;
        if (index == output)
            part = areas.size();
        areas.push_back(DesktopArea{announced.place->x, announced.place->y, announced.place->width,
                                    announced.place->height});
    }
    return desktopPartOf(whole, areas, part);
}

} // namespace

void waylandStretchDesktop(const WaylandConnection& connection, std::size_t output, int outputWidth,
                           int outputHeight, std::int32_t width, std::int32_t height,
                           std::uint8_t* pixels) {
    DesktopPicture choice;
    std::vector<WaylandOutputCopy> copies = waylandCopyOutputs(connection, kCopyLimit, output);
    if (!copies.empty() && !copies.front().picture.empty() && !copies.front().picture.uniform())
        choice.picture = std::move(copies.front().picture);
    else if (RgbPicture whole; desktopTakeSharedPicture(&whole))
        choice.picture = outputPart(whole, connection, output);
    else
        choice.picture = outputPart(portalScreenshot(portalScreenshotLimit), connection, output);
    stretchChosenPicture(choice, outputWidth, outputHeight, width, height, pixels);
}

std::vector<std::string> waylandShareDesktop(const WaylandConnection& connection) {
    if (waylandOffersCopies(connection))
        return {};
    const std::string shared = desktopSharePicture(portalScreenshot(portalScreenshotLimit));
    return shared.empty() ? std::vector<std::string>() : std::vector<std::string>{shared};
}
