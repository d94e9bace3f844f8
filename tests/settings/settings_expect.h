// SPDX-License-Identifier: MIT
// Expected Settings records for the settings tests: the defaults with some fields changed by
// name, and a comparison that names each field that differs.
#pragma once

#include "settings/settings.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using SettingOverrides = std::vector<std::pair<const char*, double>>;

// Looks the name up by exact, case-sensitive comparison and returns a reference into the
// settingFields table. An unknown name throws, so a misspelt field in a test fails instead of
// being passed over.
inline const SettingField& settingNamed(const std::string& name) {
    for (const SettingField& field : settingFields) {
        if (name == field.name)
            return field;
    }
    throw std::invalid_argument("no setting named " + name);
}

// Takes a double because it holds every 32-bit integer exactly, signed or unsigned, so
// 4294967295.0 reaches Priority intact. The value must fit the field's type: converting an
// out-of-range double to an integer is undefined.
inline void setSetting(SettingsRecord& record, const SettingField& field, double value) {
    switch (field.kind) {
    case SettingKind::Unsigned:
        unsignedSetting(record, field) = static_cast<std::uint32_t>(value);
        break;
    case SettingKind::Float:
        floatSetting(record, field) = static_cast<float>(value);
        break;
    case SettingKind::Integer:
    case SettingKind::Flag:
        integerSetting(record, field) = static_cast<std::int32_t>(value);
        break;
    }
}

// The defaults, with the named fields set to the given values.
inline SettingsRecord defaultsWith(SettingOverrides overrides) {
    // setDefaultSettings writes to the global Settings, so that is put back afterwards. Tests call
    // this while passing Settings itself by reference to sameSettings; without the restore they
    // would compare the defaults, not what was loaded.
    SettingsRecord saved = Settings;
    setDefaultSettings();
    SettingsRecord record = Settings;
    Settings = saved;
    // Overrides apply in order, so the later of two entries for one field wins.
    for (const auto& [name, value] : overrides)
        setSetting(record, settingNamed(name), value);
    return record;
}

// Every field with the given value.
inline SettingsRecord allSettings(double value) {
    SettingsRecord record = {};
    for (const SettingField& field : settingFields)
        setSetting(record, field, value);
    return record;
}

inline std::string settingText(const SettingsRecord& record, const SettingField& field) {
    // The accessors hand out writable references, as setSetting uses them, so they are given a
    // copy of the const record.
    SettingsRecord copy = record;
    switch (field.kind) {
    case SettingKind::Unsigned:
        return std::to_string(unsignedSetting(copy, field));
    case SettingKind::Float:
        return std::to_string(floatSetting(copy, field));
    default:
        return std::to_string(integerSetting(copy, field));
    }
}

// Walks the whole table before returning, so one failure lists every differing field with both
// values. The comparison is made on the bits from readSettingBits; the text is only for the
// message.
inline ::testing::AssertionResult sameSettings(const SettingsRecord& actual,
                                               const SettingsRecord& expected) {
    std::string differences;
    for (const SettingField& field : settingFields) {
        if (readSettingBits(actual, field) != readSettingBits(expected, field))
            differences += std::string(" ") + field.name + "=" + settingText(actual, field) +
                           " (expected " + settingText(expected, field) + ")";
    }
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "settings differ:" << differences;
}
