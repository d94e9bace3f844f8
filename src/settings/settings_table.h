// SPDX-License-Identifier: MIT
// The one table of the 24 settings, made from settings_list.h: name, field, kind and default, in
// the order in which they are stored, loaded and kept in a user preset slot. Everything that
// walks the settings walks it.
#pragma once

#include "settings/settings.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class SettingKind {
    Unsigned, // Priority: an unsigned 32-bit integer
    Float,    // a 32-bit float holding a whole number
    Integer,  // a signed 32-bit integer
    Flag,     // a signed 32-bit integer, 0 off and anything else on
};

struct SettingField {
    const char* name;
    SettingKind kind;
    std::size_t offset; // of the field within SettingsRecord
    double defaultValue;
};

constexpr std::size_t settingCount = 24;

extern const std::array<SettingField, settingCount> settingFields;

// The field's 32 bits as they lie in the record.
std::uint32_t readSettingBits(const SettingsRecord& record, const SettingField& field);
void writeSettingBits(SettingsRecord& record, const SettingField& field, std::uint32_t bits);

float& floatSetting(SettingsRecord& record, const SettingField& field);
std::int32_t& integerSetting(SettingsRecord& record, const SettingField& field);
std::uint32_t& unsignedSetting(SettingsRecord& record, const SettingField& field);
