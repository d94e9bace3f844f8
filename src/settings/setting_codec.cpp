// SPDX-License-Identifier: MIT
// Encoding and decoding of a setting's 32 bits in the store.
#include "settings/setting_codec.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double wordModulus = 4294967296.0; // 2^32
} // namespace

std::int32_t settingWholeNumber(float value) {
    // This must come first: fmod of an infinity is NaN, and converting NaN to an integer is
    // undefined.
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign of its dividend, so -3.7 truncates to -3, becomes 4294967293 once the
    // modulus is added, and reads as -3 when signed.
    double remainder = std::fmod(std::trunc(static_cast<double>(value)), wordModulus);
    if (remainder < 0)
        remainder += wordModulus;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(remainder));
}

std::uint32_t encodeSetting(const SettingsRecord& record, const SettingField& field) {
    if (field.kind != SettingKind::Float)
        return readSettingBits(record, field);
    float value;
    std::uint32_t bits = readSettingBits(record, field);
    std::memcpy(&value, &bits, sizeof value);
    return static_cast<std::uint32_t>(settingWholeNumber(value));
}

void decodeSetting(SettingsRecord& record, const SettingField& field, std::uint32_t bits) {
    if (field.kind != SettingKind::Float) {
        writeSettingBits(record, field, bits);
        return;
    }
    std::int32_t whole;
    std::memcpy(&whole, &bits, sizeof whole);
    // The fraction is lost in the store: 2.75 comes back as 2. Whole numbers beyond 2^24 may also
    // be rounded here.
    floatSetting(record, field) = static_cast<float>(whole);
}
