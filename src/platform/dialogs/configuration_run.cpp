// SPDX-License-Identifier: MIT
// The configuration run: dialog 2003 with the saver's ScreenSaverConfigureDialog, modal, owned
// by (transient for) the X window of /c:ID when that window exists. The process's one Qt
// application lives as long as the run, with the saver's icon on its windows. The run fails
// when its last save of the settings failed: the user left the dialog with Cancel after an OK
// that could not save.
#include "platform/dialogs/configuration_run.h"

#include "platform/dialogs/dialog_owner.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/qt_icon.h"
#include "platform/dialogs/resources.h"
#include "platform/dialogs/x11_window.h"
#include "platform/registry/registry_failures.h"
#include "platform/scrnsave/scrnsave.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr WORD configurationDialogId = 2003;
constexpr WORD saverIconId = 100;

INT_PTR configureDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

bool usesX11() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform == nullptr || platform[0] == '\0' || std::strncmp(platform, "xcb", 3) == 0;
}

// Qt ends the process when it cannot reach the display; say why before that can happen.
bool displayReachable() {
    if (!usesX11()) {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        // Under a Wayland session without XWayland there is no DISPLAY to name.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fputs(wayland != nullptr && wayland[0] != '\0'
                       ? "quorvane: no display for the configuration dialog: DISPLAY is not set: "
                         "the dialog needs an X server; under Wayland, run it in XWayland\n"
                       : "quorvane: no display for the configuration dialog: DISPLAY is not set\n",
                   stderr);
        return false;
    }
    if (!x11DisplayOpens(name)) {
        std::fprintf(stderr, "quorvane: cannot open display %s for the configuration dialog\n",
                     name);
        return false;
    }
    return true;
}
} // namespace

int scrnsaveRunConfiguration(unsigned long ownerXWindowId) {
    if (!displayReachable()) {
        return 1;
    }
    int argc = 1;
    char name[] = "quorvane";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    if (const IconResource* icon = findIconResource(saverIconId)) {
        QApplication::setWindowIcon(qtIcon(*icon));
    }
    ForeignOwnerWindow owner(ownerXWindowId);
    const INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(configurationDialogId),
                        ownerXWindowId != 0 ? &owner : nullptr, configureDialogProcedure, 0);
    if (result == -1) {
        std::fputs("quorvane: the configuration dialog could not be opened\n", stderr);
        return 1;
    }
    if (regfileLastWriteFailed()) {
        std::fputs("quorvane: the configuration dialog ended after a save that failed\n", stderr);
        return 1;
    }
    return 0;
}
