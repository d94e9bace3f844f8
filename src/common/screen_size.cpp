// SPDX-License-Identifier: MIT
#include "common/screen_size.h"

// Zero until the scene set-up runs, so divide by neither earlier.
std::int32_t screenWidth = 0;
std::int32_t screenHeight = 0;
