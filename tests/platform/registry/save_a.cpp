// SPDX-License-Identifier: MIT
#include "save_a.h"

// Creates a key, sets one value and closes it, returning early when the create fails, since there
// is then no handle to close.
LSTATUS saveA() {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, saverKey, 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD one = 1;
    RegSetValueExA(key, "a", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    return RegCloseKey(key);
}
