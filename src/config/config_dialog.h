// SPDX-License-Identifier: MIT
// The configuration dialog (template 2003): every setting in a control, the built-in and user
// presets, the About box; OK saves the settings, Cancel leaves the store as it was. Its
// procedure, ScreenSaverConfigureDialog, is declared with the screen-saver library.
#pragma once

#include "platform/scrnsave/scrnsave.h"
#include "platform/win32.h"

// Sets every control of the dialog from the Settings record.
void refreshConfigDialog(HWND dialog);
