// SPDX-License-Identifier: MIT
// The Win32 registry calls the settings use, over the per-user store file (regfile_store.h):
// RegOpenKeyExA, RegCreateKeyExA, RegQueryValueExA, RegSetValueExA and RegCloseKey, under
// HKEY_CURRENT_USER only. Keys are opened by their full path below that root; subkey
// enumeration, deletion, security attributes and volatile keys are not implemented and are
// refused with ERROR_INVALID_PARAMETER.
//
// Opening a key for writing begins one read-modify-write of the store: the store is locked
// against other processes and read, the handle's writes change that copy, and the last
// RegCloseKey of the process's open handles writes the file back atomically and unlocks it.
// While such a write is open, every further handle of the process shares it, so a process can
// never wait for its own lock. The wait for another process's lock is bounded
// (regfileSetLockWait in regfile_store.h): when it runs out, the open fails with
// ERROR_SHARING_VIOLATION and the store is left as it was. A key opened for reading alone sees
// the store as it was read. Every write of the store that fails also says so on one line of
// stderr, naming the store file and why; FormatMessageA gives the same account.
#pragma once

#include "platform/win32.h"

#include <cstdarg>

struct RegistryKey;
using HKEY = RegistryKey*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using LPCVOID = const void*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// The root key of the current user's settings.
extern const HKEY HKEY_CURRENT_USER;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x00000000;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_PATH_NOT_FOUND = 3;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_SHARING_VIOLATION = 32;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_CANTREAD = 1012;
constexpr LSTATUS ERROR_CANTWRITE = 1013;

// Opens an existing key. ERROR_FILE_NOT_FOUND when the store or the key does not exist,
// ERROR_CANTREAD when the store exists but cannot be read, ERROR_SHARING_VIOLATION when the
// key is opened for writing and another process held the store's lock for the whole wait.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);

// Opens a key, creating it when it is missing. Fails with ERROR_CANTREAD, and changes nothing,
// when a store exists that cannot be read whole: it would be overwritten blindly; fails with
// ERROR_SHARING_VIOLATION, changing nothing, when another process held the store's lock for
// the whole wait.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                        PHKEY phkResult, LPDWORD lpdwDisposition);

// Copies a value's type and data. ERROR_MORE_DATA, with the size it needs in *lpcbData and
// the buffer untouched, when the data does not fit; ERROR_FILE_NOT_FOUND when it is missing.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);

// Creates or replaces a value with the given type and bytes.
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);

// Closes a handle; the last handle of an open write saves the store. ERROR_CANTWRITE when
// that save failed, in which case the file on disk is as it was before.
LSTATUS RegCloseKey(HKEY hKey);

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// The text of a code that the calls above returned, as one sentence, into lpBuffer (at most
// nSize - 1 characters and a terminating zero); the number of characters, 0 for a code it
// does not know. For the code of the last failed write of the store on this thread, the text
// is that failure's own account: the store file and why it could not be written. Only
// FORMAT_MESSAGE_FROM_SYSTEM, with FORMAT_MESSAGE_IGNORE_INSERTS, no source, language 0 and
// no arguments.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments);
