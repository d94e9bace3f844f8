// SPDX-License-Identifier: MIT
// The About box's procedure: the two link labels drawn in blue on the dialog's face (in the
// system's link colour when the face is dark) and handed to the shell when clicked, the README's
// found from where the program runs; OK and Esc end the box with their own ids.
#include "config/about_dialog.h"

#include "config/about_addresses.h"
#include "config/control_ids.h"
#include "platform/dialogs/control_colours.h"
#include "platform/dialogs/dialogs.h"
#include "platform/shell/shellapi.h"

#include <string>

namespace {
constexpr COLORREF linkBlue = RGB(0, 0, 255);
// A face darker than this (0 to 255, weighted as the eye sees it) is a dark theme's, on which
// pure blue is hardly readable (about 1.9:1 on dark grey).
constexpr int darkFaceBrightness = 128;

bool isDark(COLORREF colour) {
    const int brightness =
        (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
    return brightness < darkFaceBrightness;
}

COLORREF linkColour(COLORREF face) {
    return isDark(face) ? GetSysColor(COLOR_HOTLIGHT) : linkBlue;
}

void openAddress(const char* address) {
    ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

INT_PTR linkColours(HWND dialog, HDC deviceContext, HWND control) {
    if (control != GetDlgItem(dialog, idWebLink) && control != GetDlgItem(dialog, idMailLink)) {
        return 0;
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    SetTextColor(deviceContext, linkColour(face));
    SetBkColor(deviceContext, face);
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}
} // namespace

INT_PTR aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The README of the tree the program runs from, shown as the link and opened by it.
        SetDlgItemTextA(dialog, idWebLink, aboutDocumentationAddress(aboutProgramFolder()).c_str());
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            break;
        case idMailLink:
            openAddress(aboutMailAddress);
            break;
        case idWebLink: {
            char address[4096] = "";
            GetDlgItemTextA(dialog, idWebLink, address, sizeof address);
            openAddress(address);
            break;
        }
        default:
            break;
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        return linkColours(dialog, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    default:
        return 0;
    }
}
