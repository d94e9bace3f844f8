// SPDX-License-Identifier: MIT
// The colours of a static control being drawn, as WM_CTLCOLORSTATIC hands them to a dialog
// procedure: wParam is the control's device context, whose text and background colours the
// procedure may set, and a brush returned by the procedure fills the control's background.
// Implemented: SetTextColor, SetBkColor, GetSysColorBrush for COLOR_BTNFACE and
// COLOR_WINDOWTEXT, and GetSysColor for those and COLOR_HOTLIGHT (the colour of links), from the
// Qt style's palette.
#pragma once

#include "platform/win32.h"

using COLORREF = DWORD;

// 0x00BBGGRR.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour) {
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_HOTLIGHT = 26;

struct PlatformBrush;
using HBRUSH = PlatformBrush*;

// Each returns the colour that was set before, or CLR_INVALID for a device context that is
// not a static control's being drawn.
COLORREF SetTextColor(HDC deviceContext, COLORREF colour);
COLORREF SetBkColor(HDC deviceContext, COLORREF colour);

COLORREF GetSysColor(int index);

// A brush of the system colour that lives as long as the program; null for another index.
HBRUSH GetSysColorBrush(int index);
