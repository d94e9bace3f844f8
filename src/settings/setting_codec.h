// SPDX-License-Identifier: MIT
// How a setting is kept in the store: 32 bits, the same for a setting's own value and for its
// item in a user preset slot. Integers, flags and Priority keep their bits; a float is truncated
// toward zero to a signed 32-bit whole number, written in two's complement, and is read back as
// that number, so a negative setting survives the round trip.
#pragma once

#include "settings/settings_table.h"

#include <cstdint>

// The float as the whole number the store keeps: truncated toward zero, and beyond the signed
// 32-bit range the nearer end of it (an infinity too). NaN gives 0.
std::int32_t settingWholeNumber(float value);

std::uint32_t encodeSetting(const SettingsRecord& record, const SettingField& field);

void decodeSetting(SettingsRecord& record, const SettingField& field, std::uint32_t bits);
