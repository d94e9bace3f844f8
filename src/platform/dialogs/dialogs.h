// SPDX-License-Identifier: MIT
// The Win32 dialog calls that the dialog procedures use, realised on Qt 6 Widgets: a modal
// dialog built from a template, its controls looked up by id, their texts, messages and checks.
// Implemented: DialogBoxParamA, EndDialog, GetDlgItem, GetDlgItemTextA, SetDlgItemTextA,
// SendDlgItemMessageA (BM_SETCHECK, BM_GETCHECK, WM_SETTEXT, the TBM_* of commctrl.h),
// CheckRadioButton and MessageBoxA (MB_OK, with or without MB_ICONERROR). Nothing else of the
// Win32 dialog manager is offered.
#pragma once

#include "platform/win32.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// A resource named by number, as MAKEINTRESOURCE gives it: the number in the low word of a
// pointer that points nowhere.
inline LPCSTR MAKEINTRESOURCEA(WORD number) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(number));
}
constexpr bool IS_INTRESOURCE(std::uintptr_t name) {
    return (name >> 16) == 0;
}

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Button messages, notifications and check states.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// Edit box and static text notifications.
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD STN_CLICKED = 0;
constexpr WORD STN_DBLCLK = 1;

// Runs the dialog of the template named templateName modally: sends WM_INITDIALOG with
// initParam, then the procedure's messages until it calls EndDialog, and returns EndDialog's
// result. A dialog owner (an open dialog, or an X window of platform/dialogs/dialog_owner.h)
// is disabled meanwhile. Returns -1 when there is no such template.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);

// Ends the dialog once the procedure returns to the dialog's loop; DialogBoxParamA returns
// result.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The control of the dialog with that id, or null.
HWND GetDlgItem(HWND dialog, int id);

// Copies at most maxCount - 1 characters of the control's text and a terminating zero into
// text; returns the number of characters copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);

// Sets the control's text; an edit box then notifies its dialog with EN_CHANGE, even when the
// text was already the same.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Checks the radio button checkId and clears every other of the ids first to last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;

// Shows text (in the locale's encoding, as file names are) under caption with an OK button, and
// the error icon with MB_ICONERROR, modal over owner (a dialog, or null for none) until it is
// closed; returns IDOK. Returns 0, showing nothing, for any other type.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
