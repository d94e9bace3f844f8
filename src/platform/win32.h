// SPDX-License-Identifier: MIT
// The Win32 base types, handles and message numbers that the system's procedures are written
// against, defined for this Linux platform layer. Only what the system uses is here.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// A window of the platform layer: the saver's X window, or a dialog or one of its controls.
// Each area of the layer derives its own kind; the system only passes the handle around.
struct PlatformWindow {
    virtual ~PlatformWindow() = default;
};
using HWND = PlatformWindow*;

// The device context of a window: the drawable that GLX renders into (platform/wgl).
struct PlatformDeviceContext;
using HDC = PlatformDeviceContext*;

// The program itself; there is one, and nothing is looked up through it.
struct PlatformInstance;
using HINSTANCE = PlatformInstance*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
