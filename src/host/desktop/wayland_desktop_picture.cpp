// SPDX-License-Identifier: MIT
// Implements the Wayland snapshot over the output copies (wayland_screencopy.h), else the
// portal's screenshot (portal_screenshot.h), and the stretch that the X11 pictures go through.
// A copy of one colour is no picture of the desktop, as a failed grab on X11 is not.
#include "host/desktop/wayland_desktop_picture.h"

#include "host/desktop/desktop_picture.h"
#include "host/desktop/portal_screenshot.h"
#include "host/desktop/wayland_screencopy.h"

namespace {

// How long the compositor has for the copy before the own picture is drawn instead.
constexpr std::chrono::milliseconds kCopyLimit{2000};

} // namespace

void waylandStretchDesktop(const WaylandConnection& connection, std::size_t output,
                           int outputWidth, int outputHeight, std::int32_t width,
                           std::int32_t height, std::uint8_t* pixels) {
    DesktopPicture choice;
    std::vector<WaylandOutputCopy> copies = waylandCopyOutputs(connection, kCopyLimit, output);
    if (!copies.empty() && !copies.front().picture.empty() && !copies.front().picture.uniform())
        choice.picture = std::move(copies.front().picture);
    else
        choice.picture = portalScreenshot(portalScreenshotLimit);
    stretchChosenPicture(choice, outputWidth, outputHeight, width, height, pixels);
}
