// SPDX-License-Identifier: MIT
// Encoding and decoding of a setting's 32 bits in the store.
#include "settings/setting_codec.h"

#include <cmath>
#include <cstring>
#include <limits>

// Float settings travel to the store as whole numbers, while every other kind keeps its bits.
// encodeSetting truncates through settingWholeNumber and decodeSetting turns the word back into a
// float, so a fraction is gone after one round trip.
std::int32_t settingWholeNumber(float value) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Compared as doubles, which hold both ends exactly; the cast then always fits.
    const double whole = std::trunc(static_cast<double>(value));
    if (whole <= lowest)
        return lowest;
    if (whole >= highest)
        return highest;
    return static_cast<std::int32_t>(whole);
}

std::uint32_t encodeSetting(const SettingsRecord& record, const SettingField& field) {
    if (field.kind != SettingKind::Float)
        return readSettingBits(record, field);
    float value;
    std::uint32_t bits = readSettingBits(record, field);
    std::memcpy(&value, &bits, sizeof value);
    // The conversion to unsigned wraps modulo 2^32: -2.7 becomes -2 and is stored as 0xFFFFFFFE.
    return static_cast<std::uint32_t>(settingWholeNumber(value));
}

void decodeSetting(SettingsRecord& record, const SettingField& field, std::uint32_t bits) {
    if (field.kind != SettingKind::Float) {
        writeSettingBits(record, field, bits);
        return;
    }
    std::int32_t whole;
    std::memcpy(&whole, &bits, sizeof whole);
    // Beyond 2^24 this can round: 16777217 becomes 16777216.
    floatSetting(record, field) = static_cast<float>(whole);
}
