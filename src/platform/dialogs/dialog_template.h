// SPDX-License-Identifier: MIT
// Dialog templates as data, the way a Win32 resource script writes them: the dialog's caption,
// font, size and styles, and each control's class, id, text, position and size in dialog units
// and styles, plus the order in which Tab visits the controls. The program defines its
// templates, strings and icons in one ProgramResources record (resources.h).
#pragma once

#include "platform/win32.h"

#include <cstddef>

// Window and dialog styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x00000080;

// Button styles: the low four bits are the kind of button.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_TYPEMASK = 0xF;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NUMBER = 0x2000;

// Static styles: the low bits are the alignment.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ALIGNMASK = 0x3;
constexpr DWORD SS_NOTIFY = 0x0100;

constexpr int IDC_STATIC = -1;

enum class ControlClass { Button, Edit, Static, Trackbar };

struct DialogControl {
    ControlClass controlClass;
    int id; // IDC_STATIC for a control that is never looked up
    const char* text;
    short x, y, width, height; // dialog units
    DWORD style;
};

struct DialogTemplate {
    WORD id;
    const char* caption;
    const char* fontFace;
    int fontPointSize;
    short width, height; // of the client area, in dialog units
    DWORD style;
    const DialogControl* controls;
    std::size_t controlCount;
    const int* tabOrder; // ids of the controls that take tab stops, in the order Tab visits them
    std::size_t tabOrderCount;
};
