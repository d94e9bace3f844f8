// SPDX-License-Identifier: MIT
// Which of Qt's platforms the configuration dialog runs on, chosen before Qt starts: Qt ends the
// process when its platform cannot start, so what is missing is said first, in one line.
#pragma once

#include <string>

enum class DialogWindowSystem { x11, wayland, qtsOwnChoice };

struct DialogPlatform {
    DialogWindowSystem windowSystem = DialogWindowSystem::qtsOwnChoice;
    // The platform handed to Qt (its -platform argument); empty when QT_QPA_PLATFORM names it.
    std::string qtPlatform;
    // Why the dialog cannot run, without the program's prefix; empty when it can.
    std::string error;
};

// A name of one platform in QT_QPA_PLATFORM is the user's: xcb and wayland are checked, any
// other is left to Qt, as is a list of names ("wayland;xcb"), which Qt tries in order. Without
// it: the Wayland compositor of WAYLAND_DISPLAY when it is reachable and Qt's Wayland plugin is
// installed, else the X server of DISPLAY (under Wayland, XWayland).
DialogPlatform dialogChoosePlatform();
