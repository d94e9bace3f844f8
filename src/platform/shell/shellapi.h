// SPDX-License-Identifier: MIT
// The shell's "open" verb: ShellExecuteA hands an address or a file to the desktop's opener,
// xdg-open, which starts the user's mail program, web browser or viewer for it. Only the
// "open" verb (or none) is supported, without parameters or a directory.
#pragma once

#include "platform/win32.h"

constexpr int SW_SHOWNORMAL = 1;

// Results at or below this value are errors, as on Win32.
constexpr std::intptr_t shellExecuteErrorLimit = 32;
constexpr std::intptr_t SE_ERR_FNF = 2;           // the opener was not found
constexpr std::intptr_t SE_ERR_NOASSOC = 31;      // the verb or the arguments are not supported
constexpr std::intptr_t shellExecuteStarted = 42; // any value above the limit means success

// Starts the opener with file as its one argument and returns at once, without a shell in
// between and with its output and errors going to /dev/null; the result is a number cast to
// HINSTANCE, as on Win32.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCommand);
