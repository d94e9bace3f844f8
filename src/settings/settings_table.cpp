// SPDX-License-Identifier: MIT
#include "settings/settings_table.h"

#include "settings/settings_list.h"

#include <cstring>

// Turns the settings list into a constant table and reaches a field by adding its table offset to
// the record's address. The bits functions copy raw bytes, while the typed ones return references
// into the caller's record. Those do not check the field's kind, so the caller must pick the
// matching one.
#define SETTING_FIELD(fieldName, kind, defaultValue, control)                                      \
    SettingField{#fieldName, SettingKind::kind, offsetof(SettingsRecord, fieldName), defaultValue},

// A list longer than settingCount does not compile; a shorter one leaves trailing entries with a
// null name.
const std::array<SettingField, settingCount> settingFields = {{QUORVANE_SETTINGS(SETTING_FIELD)}};

#undef SETTING_FIELD

namespace {
unsigned char* fieldAddress(SettingsRecord& record, const SettingField& field) {
    return reinterpret_cast<unsigned char*>(&record) + field.offset;
}
} // namespace

std::uint32_t readSettingBits(const SettingsRecord& record, const SettingField& field) {
    std::uint32_t bits;
    // No conversion takes place: a float 1.0 reads as 0x3F800000.
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&record) + field.offset, sizeof bits);
    return bits;
}

void writeSettingBits(SettingsRecord& record, const SettingField& field, std::uint32_t bits) {
    std::memcpy(fieldAddress(record, field), &bits, sizeof bits);
}

float& floatSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<float*>(fieldAddress(record, field));
}

std::int32_t& integerSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<std::int32_t*>(fieldAddress(record, field));
}

std::uint32_t& unsignedSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<std::uint32_t*>(fieldAddress(record, field));
}
