// SPDX-License-Identifier: MIT
// A float's bits, for comparisons that allow no rounding difference at all.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
