// SPDX-License-Identifier: MIT
// Store file texts for the settings tests.
#pragma once

#include "settings/settings_table.h"

#include <cstdint>
#include <cstdio>
#include <string>

inline const std::string keyLine =
    "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]";

// A REGEDIT4 file holding the settings' key with the given value lines.
inline std::string regedit4(const std::string& values) {
    return "REGEDIT4\n\n" + keyLine + "\n" + values;
}

inline std::string dwordLine(const std::string& name, std::uint32_t bits) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", bits);
    return "\"" + name + "\"=dword:" + hex + "\n";
}

// Text in UTF-16LE with its byte-order mark, as a registry editor exports it.
inline std::string utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The file that the first save of a run writes into an empty store: all 24 defaults.
inline std::string allDefaultsFile() {
    std::string values;
    for (const SettingField& field : settingFields)
        values += dwordLine(
            field.name, static_cast<std::uint32_t>(static_cast<std::int64_t>(field.defaultValue)));
    return regedit4(values);
}
