// SPDX-License-Identifier: MIT
// The common control that the configuration dialog uses, the trackbar: its class name, styles,
// messages and scroll notification codes. Implemented: InitCommonControls (nothing to load on
// Qt) and TBM_GETPOS, TBM_SETPOS, TBM_SETRANGE, TBM_SETLINESIZE, TBM_SETPAGESIZE through
// SendDlgItemMessageA; the trackbar notifies its dialog with WM_HSCROLL.
#pragma once

#include "platform/win32.h"

constexpr LPCSTR TRACKBAR_CLASSA = "msctls_trackbar32";

constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;

constexpr UINT WM_USER = 0x0400;
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;

// WM_HSCROLL codes in the low word of wParam; the high word holds the position for the two
// thumb codes.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Makes the trackbar class available to dialog templates; on this platform it always is.
void InitCommonControls();
