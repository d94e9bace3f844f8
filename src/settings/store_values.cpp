// SPDX-License-Identifier: MIT
// Reading and writing one 32-bit value of the settings' key.
#include "settings/store_values.h"

namespace {
// Both functions handle the word byte by byte, lowest byte first, so what setStoreBits writes
// queryStoreBits reads back unchanged.
constexpr DWORD valueBytes = 4;
} // namespace

std::optional<std::uint32_t> queryStoreBits(HKEY key, const char* name) {
    BYTE data[valueBytes] = {};
    DWORD type = 0;
    DWORD size = valueBytes;
    // size goes in as the buffer's capacity; a longer value fails with ERROR_MORE_DATA and so
    // counts as missing.
    if (RegQueryValueExA(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::uint32_t bits = 0;
    // The bytes 2C 01 00 00 give 0x12C, which is 300.
    for (DWORD i = 0; i < valueBytes; ++i)
        bits |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return bits;
}

LSTATUS setStoreBits(HKEY key, const char* name, std::uint32_t bits) {
    BYTE data[valueBytes];
    for (DWORD i = 0; i < valueBytes; ++i)
        data[i] = static_cast<BYTE>(bits >> (8 * i));
    return RegSetValueExA(key, name, 0, REG_DWORD, data, valueBytes);
}
