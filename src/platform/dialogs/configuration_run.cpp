// SPDX-License-Identifier: MIT
// The configuration run: dialog 2003 with the saver's ScreenSaverConfigureDialog, modal, owned
// by (transient for) the X window of /c:ID when that window exists. The process's one Qt
// application lives as long as the run, on the platform chosen for it (dialog_platform.h): a
// native Wayland window, or an X11 one (under Wayland, in XWayland); its windows carry the
// saver's icon on X11 and the desktop entry's name, which gives them theirs, on Wayland. Under
// Wayland there is no X window to be owned by, and /c:ID is refused. The run fails when its
// last save of the settings failed: the user left the dialog with Cancel after an OK that could
// not save.
#include "platform/dialogs/configuration_run.h"

#include "platform/dialogs/dialog_owner.h"
#include "platform/dialogs/dialog_platform.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/qt_icon.h"
#include "platform/dialogs/resources.h"
#include "platform/registry/registry_failures.h"
#include "platform/scrnsave/scrnsave.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr WORD configurationDialogId = 2003;
constexpr WORD saverIconId = 100;

INT_PTR configureDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

// The desktop entry whose name and icon a Wayland compositor shows for the dialog's windows: the
// toplevels' app_id.
constexpr const char* desktopEntry = "quorvane";
} // namespace

int scrnsaveRunConfiguration(unsigned long ownerXWindowId) {
    const DialogPlatform platform = dialogChoosePlatform();
    if (!platform.error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", platform.error.c_str());
        return 1;
    }
    if (ownerXWindowId != 0 && platform.windowSystem == DialogWindowSystem::wayland) {
        std::fputs("quorvane: /c:ID is X11 (XScreenSaver) only; under Wayland, open the "
                   "configuration dialog with /c\n",
                   stderr);
        return 1;
    }
    // The platform goes to Qt as an argument, not through QT_QPA_PLATFORM, so that the programs
    // the dialog starts (the opener of the About box's links) choose their own.
    char name[] = "quorvane";
    char option[] = "-platform";
    std::string qtPlatform = platform.qtPlatform;
    std::vector<char*> arguments = {name};
    if (!qtPlatform.empty()) {
        arguments.push_back(option);
        arguments.push_back(qtPlatform.data());
    }
    int argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication application(argc, arguments.data());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopEntry));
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
