// SPDX-License-Identifier: MIT
// Loading and saving the Settings record in the per-user store, one 32-bit value per setting
// in the order of the settings table.
//
// saveSettings, a saver run's write-back that nobody asked for, writes every setting that this
// process changed since its load. Any other setting it writes only where the store still holds
// what the load found there, or holds nothing usable: a saver run that lasted hours thus writes
// back what it loaded without undoing what the configuration dialog saved in the meantime. The
// comparison and the writes happen under the store's lock, in one read-modify-write.
// saveAllSettings, the dialog's OK, is the user's own choice and writes every setting. Either
// writes a setting that holds what the load gave it as the very word the load read.
#include "settings/settings_store.h"

#include "settings/setting_codec.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "settings/store_values.h"

#include <array>
#include <optional>

namespace {
// What the last load left in Settings, and what it found in the store for each setting.
struct LoadedSettings {
    bool loaded = false;
    SettingsRecord record = {};
    std::array<std::optional<std::uint32_t>, settingCount> stored = {};
    // Settings holds values of this run only: the write-back writes record instead.
    bool runOnly = false;
};

LoadedSettings loadedSettings;

// What a save writes: the Settings record, or for a run with values of its own what was loaded.
const SettingsRecord& savedRecord() {
    return loadedSettings.runOnly ? loadedSettings.record : Settings;
}

bool changedSinceLoad(const SettingField& field) {
    return readSettingBits(savedRecord(), field) != readSettingBits(loadedSettings.record, field);
}

bool keepsTheOthersChange(HKEY key, std::size_t index) {
    const SettingField& field = settingFields[index];
    if (!loadedSettings.loaded || changedSinceLoad(field))
        return false;
    std::optional<std::uint32_t> current = queryStoreBits(key, field.name);
    return current && current != loadedSettings.stored[index];
}

// A setting that still holds what was loaded from the store goes back as the word it was read
// from: a float holds some words only approximately (above 2^24, or near the ends of the
// range), and encoding it again would change a value that nobody changed.
std::uint32_t wordToWrite(std::size_t index) {
    const SettingField& field = settingFields[index];
    if (loadedSettings.loaded && loadedSettings.stored[index] && !changedSinceLoad(field))
        return *loadedSettings.stored[index];
    return encodeSetting(savedRecord(), field);
}

enum class SaveRule { keepOthersChanges, writeAll };

// ERROR_SUCCESS, or the code of the first call that failed; a value that cannot be set does not
// keep the others from being written.
LSTATUS save(SaveRule rule) {
    HKEY key;
    LSTATUS status =
        RegCreateKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    std::array<std::optional<std::uint32_t>, settingCount> written = {};
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (rule == SaveRule::keepOthersChanges && keepsTheOthersChange(key, i))
            continue;
        written[i] = wordToWrite(i);
        const LSTATUS set = setStoreBits(key, settingFields[i].name, *written[i]);
        if (status == ERROR_SUCCESS)
            status = set;
    }
    const LSTATUS closed = RegCloseKey(key);
    if (closed != ERROR_SUCCESS)
        return closed;
    // What is now in the store is the baseline of this process's next save.
    for (std::size_t i = 0; i < settingCount && loadedSettings.loaded; ++i) {
        if (!written[i])
            continue;
        const SettingField& field = settingFields[i];
        loadedSettings.stored[i] = *written[i];
        writeSettingBits(loadedSettings.record, field, readSettingBits(savedRecord(), field));
    }
    return status;
}
} // namespace

void loadSettings() {
    setDefaultSettings();
    loadedSettings = LoadedSettings{};
    loadedSettings.loaded = true;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (std::size_t i = 0; i < settingCount; ++i) {
            const SettingField& field = settingFields[i];
            loadedSettings.stored[i] = queryStoreBits(key, field.name);
            if (loadedSettings.stored[i])
                decodeSetting(Settings, field, *loadedSettings.stored[i]);
        }
        RegCloseKey(key);
    }
    loadedSettings.record = Settings;
}

void keepSettingsForThisRun() {
    loadedSettings.runOnly = loadedSettings.loaded;
}

void saveSettings() {
    save(SaveRule::keepOthersChanges);
}

LSTATUS saveAllSettings() {
    return save(SaveRule::writeAll);
}
