// SPDX-License-Identifier: MIT
// Implements hostStretchDesktop over the picture of the run's window system.
#include "host/desktop/desktop_source.h"

#include "host/desktop/desktop_picture.h"
#include "host/desktop/wayland_desktop_picture.h"
#include "platform/gdi/desktop_source.h"
#include "platform/wayland/wayland_saver_surface.h"

namespace {

// Set on the main thread before the drawing thread starts, cleared after it has ended.
DesktopRunWindow runWindow;
RunWindowHandle runHandle;

} // namespace

void desktopRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver) {
    runWindow = DesktopRunWindow{window.native, handedOverByXScreenSaver};
    runHandle = window;
}

void desktopRunWindowClosed() {
    runWindow = DesktopRunWindow{};
    runHandle = RunWindowHandle{};
}

// On Wayland, called in WM_CREATE on the thread that reads the run's connection.
bool hostStretchDesktop(std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    if (runHandle.system == RunWindowSystem::wayland) {
        const auto* surface = reinterpret_cast<const WaylandSaverSurface*>(runHandle.native);
        waylandStretchDesktop(*surface->connection, *surface->covered, runHandle.width,
                              runHandle.height, width, height, pixels);
        return true;
    }
    // No desktop to grab: the program's own picture, drawn for the run's size.
    if (runHandle.system == RunWindowSystem::headless) {
        stretchChosenPicture(DesktopPicture{}, runHandle.width, runHandle.height, width, height,
                             pixels);
        return true;
    }
    return desktopStretchPicture(runWindow, width, height, pixels);
}
