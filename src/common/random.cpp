// SPDX-License-Identifier: MIT
// The generator's state advances as s := s * 214013 + 2531011 (mod 2^32) and yields bits 16 to 30.
#include "common/random.h"

namespace {
// Each thread draws from its own sequence; a thread that never seeds starts from 1.
thread_local std::uint32_t randomState = 1;
} // namespace

void seedRandom(std::uint32_t seed) { randomState = seed; }

int randomDraw() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

int randomModulo(int divisor) { return randomDraw() % divisor; }
