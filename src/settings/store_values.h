// SPDX-License-Identifier: MIT
// The settings' key in the per-user store and the reading and writing of one 32-bit value,
// shared by the settings' load and save and the user preset slots.
#pragma once

#include "platform/registry/registry.h"

#include <cstdint>
#include <optional>

constexpr const char* settingsKeyPath = "Software\\Pellmarch\\ScreenSavers\\Quorvane";

// The value's 32 bits when its data fits in 4 bytes, whatever its type; bytes that a shorter
// value does not fill are zero. Nothing when the value is missing or longer.
std::optional<std::uint32_t> queryStoreBits(HKEY key, const char* name);

// Writes the bits as a REG_DWORD value; RegSetValueExA's result.
LSTATUS setStoreBits(HKEY key, const char* name, std::uint32_t bits);
