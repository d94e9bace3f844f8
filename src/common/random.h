// SPDX-License-Identifier: MIT
// The system's random numbers: a linear congruential generator, one per thread, whose every
// draw is a uniform whole number from 0 to 32767.
#pragma once

#include <cstdint>

constexpr int RandomDrawMax = 32767;

// Starts this thread's generator afresh from the seed.
void seedRandom(std::uint32_t seed);

// Advances this thread's generator and returns its next draw, 0 to RandomDrawMax.
int randomDraw();

// The non-negative remainder of one draw divided by divisor (which must be positive).
int randomModulo(int divisor);
