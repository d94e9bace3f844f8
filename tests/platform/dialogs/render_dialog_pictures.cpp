// SPDX-License-Identifier: MIT
// Renders the configuration dialog and the About box with the real toolkit into PNG files, for
// the README. Usage: render_dialog_pictures DIRECTORY (writes config-dialog.png, about-box.png).
#include "config/about_dialog.h"
#include "config/config_dialog.h"
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "platform/dialogs/qt_dialog.h"

#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Opens the configuration dialog through its own procedure and saves two pictures, one of that
// dialog and one of the About box reached from it. runDialog hands the open dialog to a callback,
// which takes its picture, sets a handler for the next dialog and then clicks. A save that fails
// is noted in allWritten, so the run goes on and ends with exit code 1.
std::string outputDirectory;
bool allWritten = true;

INT_PTR configProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

void save(HWND dialog, const char* name) {
    auto* widget = dynamic_cast<QWidget*>(dialog);
    const std::string path = outputDirectory + "/" + name;
    // The cast yields null for a handle that is no widget, and the test for it comes first so that
    // grab() is never called on null.
    if (widget == nullptr || !widget->grab().toImage().save(QString::fromStdString(path))) {
        std::fprintf(stderr, "render_dialog_pictures: cannot write %s\n", path.c_str());
        allWritten = false;
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render_dialog_pictures DIRECTORY\n", stderr);
        return 2;
    }
    outputDirectory = argv[1];
    // Set before the dialog opens, to keep the user's own saved settings out of the pictures.
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    runDialog(configDialogId, configProcedure, [](HWND dialog) {
        save(dialog, "config-dialog.png");
        // The handler must be in place before the click on idAbout, which brings up the box it is
        // for.
        driveNextDialog([](HWND about) {
            save(about, "about-box.png");
            click(about, IDOK);
        });
        click(dialog, idAbout);
        click(dialog, IDCANCEL);
    });
    return allWritten ? 0 : 1;
}
