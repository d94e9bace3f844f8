// SPDX-License-Identifier: MIT
// The screen-saver library's contract with the saver: the procedures the saver supplies and the
// library's default window procedure.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// Supplied by the saver: the saver window's procedure, which receives WM_CREATE before the
// window is shown and WM_DESTROY when the run ends, and passes every message on.
LRESULT ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Supplied by the saver: the procedure of the configuration dialog, template 2003.
BOOL ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Supplied by the saver: called before the configuration dialog opens; nonzero lets it open.
BOOL RegisterDialogClasses(HINSTANCE instance);

// The library's handling of a message the saver passed on; returns 0.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The seed of the run's random numbers: the number the run was given (--seed), else the
// calendar time.
std::uint32_t scrnsaveRunSeed();

// Right after the run's loadSettings: puts the settings the command line gives (--preset and
// the settings' options) over the loaded ones, for this run only; the write-back at its end
// still writes what was loaded.
void scrnsaveApplyRunSettings();
