// The configuration dialog (template 2003): every setting in a control, the built-in and user
// presets, the About box; OK saves the settings, Cancel leaves the store as it was.
#pragma once

#include "platform/win32.h"

// The dialog procedure: nonzero for the messages it handles (WM_INITDIALOG, WM_COMMAND,
// WM_HSCROLL), zero for the others.
BOOL ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Sets every control of the dialog from the Settings record.
void refreshConfigDialog(HWND dialog);
