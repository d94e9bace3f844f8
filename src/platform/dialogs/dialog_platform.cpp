// SPDX-License-Identifier: MIT
// Implements the choice of the dialog's platform over the environment, the X server's and the
// compositor's answers and the plugins Qt has.
#include "platform/dialogs/dialog_platform.h"

#include "platform/dialogs/qt_platform_plugin.h"
#include "platform/dialogs/wayland_display.h"
#include "platform/dialogs/x11_window.h"
#include "platform/posix/quoted_text.h"

#include <cstdlib>

namespace {

constexpr const char* NoDisplay = "no display for the configuration dialog: ";
constexpr const char* WaylandPluginMissing =
    "Qt's Wayland platform plugin is not installed (package qt6-wayland)";

// True when DISPLAY names an X server that answers; otherwise missing says why. Under a
// Wayland compositor that answers, an X server would be its XWayland.
bool x11Reachable(bool underWayland, std::string* missing) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        *missing = underWayland ? "DISPLAY is not set (no XWayland)" : "DISPLAY is not set";
        return false;
    }
    if (!x11DisplayOpens(name)) {
        *missing = "cannot open display " + std::string(name);
        return false;
    }
    return true;
}

DialogPlatform namedPlatform(const std::string& named) {
    if (named.find(';') != std::string::npos)
        return DialogPlatform{};
    // "name:option:option", as Qt reads it.
    const std::string plugin = named.substr(0, named.find(':'));
    std::string missing;
    if (plugin == "xcb") {
        const bool reachable = x11Reachable(false, &missing);
        return {DialogWindowSystem::x11, "", reachable ? "" : NoDisplay + missing};
    }
    if (plugin.rfind("wayland", 0) != 0)
        return DialogPlatform{};
    if (!qtPlatformPluginInstalled(plugin.c_str())) {
        return {DialogWindowSystem::wayland, "",
                "QT_QPA_PLATFORM=" + posixQuoted(named) + ": " + WaylandPluginMissing};
    }
    const bool reachable = waylandDisplayConnects(&missing);
    return {DialogWindowSystem::wayland, "", reachable ? "" : NoDisplay + missing};
}

} // namespace

DialogPlatform dialogChoosePlatform() {
    const char* named = std::getenv("QT_QPA_PLATFORM");
    if (named != nullptr && *named != '\0')
        return namedPlatform(named);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string waylandMissing;
    bool compositor = false;
    if (wayland != nullptr && *wayland != '\0') {
        compositor = waylandDisplayConnects(&waylandMissing);
        if (compositor && qtPlatformPluginInstalled("wayland"))
            return {DialogWindowSystem::wayland, "wayland", ""};
        if (compositor)
            waylandMissing = WaylandPluginMissing;
    }
    std::string x11Missing;
    if (x11Reachable(compositor, &x11Missing))
        return {DialogWindowSystem::x11, "xcb", ""};
    return {DialogWindowSystem::x11, "",
            NoDisplay + (waylandMissing.empty() ? "" : waylandMissing + "; ") + x11Missing};
}
