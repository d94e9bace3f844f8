// SPDX-License-Identifier: MIT
// Implements hostStretchDesktop over the picture of --desktop, else of the run's window system.
#include "host/desktop/desktop_source.h"

#include "host/desktop/desktop_picture.h"
#include "host/desktop/picture_file.h"
#include "host/desktop/portal_screenshot.h"
#include "host/desktop/wayland_desktop_picture.h"
#include "platform/gdi/desktop_size.h"
#include "platform/gdi/desktop_source.h"
#include "platform/wayland/wayland_saver_surface.h"

namespace {

// Set on the main thread before the drawing thread starts, cleared after it has ended.
DesktopRunWindow runWindow;
RunWindowHandle runHandle;
// Read before the run starts; empty for the window system's own picture.
DesktopPicture givenPicture;

} // namespace

void desktopRunWindowOpened(const RunWindowHandle& window, bool handedOverByXScreenSaver) {
    // The part of the desktop the run covers, where the window system knows it (an output, a
    // monitor, a headless run's size), is the desktop the saver sees; else the desktop window
    // measures the X screen.
    if (window.width > 0 && window.height > 0)
        gdiSetDesktopSize(window.width, window.height);
    runWindow = DesktopRunWindow{window.native, handedOverByXScreenSaver};
    if (window.system == RunWindowSystem::x11) {
        runWindow.left = window.left;
        runWindow.top = window.top;
        runWindow.width = window.width;
        runWindow.height = window.height;
    }
    runHandle = window;
}

bool desktopUsePictureFile(const std::string& path) {
    givenPicture = DesktopPicture{};
    return path.empty() || pictureLoadFile(path, givenPicture.picture);
}

void desktopRunWindowClosed() {
    gdiSetDesktopSize(0, 0);
    runWindow = DesktopRunWindow{};
    runHandle = RunWindowHandle{};
    portalTidyLateAnswer();
}

std::vector<std::string> desktopShareWithRunGroup(const RunWindowHandle& group) {
    if (group.system != RunWindowSystem::wayland || !givenPicture.picture.empty())
        return {};
    const auto* surface = reinterpret_cast<const WaylandSaverSurface*>(group.native);
    return waylandShareDesktop(*surface->connection);
}

void desktopRunGroupEnded() {
    portalTidyLateAnswer();
}

// On Wayland, called in WM_CREATE on the thread that reads the run's connection.
bool hostStretchDesktop(std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    if (!givenPicture.picture.empty()) {
        stretchChosenPicture(givenPicture, runHandle.width, runHandle.height, width, height,
                             pixels);
        return true;
    }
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
