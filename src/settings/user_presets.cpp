// SPDX-License-Identifier: MIT
// The four user preset slots: item n of slot s is the value "usersave<s>_<n>" (two digits
// each) beside the settings' own values, in the order of the settings table.
#include "settings/user_presets.h"

#include "settings/setting_codec.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "settings/store_values.h"

#include <cstdio>

namespace {
constexpr int userPresetSlotCount = 4;
constexpr std::size_t itemNameSize = sizeof "usersave00_00";

bool isSlot(int slot) {
    return slot >= 0 && slot < userPresetSlotCount;
}

struct ItemName {
    char text[itemNameSize];
};

ItemName itemName(int slot, std::size_t item) {
    ItemName name;
    std::snprintf(name.text, sizeof name.text, "usersave%02d_%02d", slot, static_cast<int>(item));
    return name;
}
} // namespace

void storeUserPreset(int slot) {
    HKEY key;
    if (!isSlot(slot) ||
        RegCreateKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (std::size_t item = 0; item < settingCount; ++item)
        setStoreBits(key, itemName(slot, item).text, encodeSetting(Settings, settingFields[item]));
    RegCloseKey(key);
}

void recallUserPreset(int slot) {
    HKEY key;
    if (!isSlot(slot) ||
        RegOpenKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (std::size_t item = 0; item < settingCount; ++item) {
        std::optional<std::uint32_t> bits = queryStoreBits(key, itemName(slot, item).text);
        decodeSetting(Settings, settingFields[item], bits.value_or(0));
    }
    RegCloseKey(key);
}
