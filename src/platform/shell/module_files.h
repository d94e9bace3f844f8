// SPDX-License-Identifier: MIT
// Where the running program's files are: the path of its executable, and whether a path names a
// file or a folder. Implemented: GetModuleFileNameA for the program itself (a null module),
// GetFileAttributesA telling a folder from a file.
#pragma once

#include "platform/win32.h"

using HMODULE = HINSTANCE;

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The running executable's full path, symbolic links resolved (from /proc/self/exe), into
// buffer of size characters, ended by a NUL. Returns the length without the NUL; 0 when module
// is not null, the path cannot be told, or it does not fit.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for anything else that exists
// (links followed), INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributesA(LPCSTR path);
