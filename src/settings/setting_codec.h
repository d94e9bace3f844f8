// SPDX-License-Identifier: MIT
// How a setting is kept in the store: 32 bits, the same for a setting's own value and for its
// item in a user preset slot. Integers, flags and Priority keep their bits; a float is truncated
// toward zero to a whole number whose low 32 bits are written in two's complement, and is read
// back as that signed 32-bit whole number, so a negative setting survives the round trip.
#pragma once

#include "settings/settings_table.h"

#include <cstdint>

// The float as the whole number the store keeps: truncated toward zero, its low 32 bits taken as
// a signed number. A float that is not finite gives 0; no value overflows the conversion.
std::int32_t settingWholeNumber(float value);

std::uint32_t encodeSetting(const SettingsRecord& record, const SettingField& field);

void decodeSetting(SettingsRecord& record, const SettingField& field, std::uint32_t bits);
