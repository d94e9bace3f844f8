// SPDX-License-Identifier: MIT
// The About box (template 2004): title, credit line, two links that open in the desktop's
// programs, the version; OK or Esc closes it.
#pragma once

#include "platform/win32.h"

INT_PTR aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
