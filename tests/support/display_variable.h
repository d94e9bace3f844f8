// SPDX-License-Identifier: MIT
// DISPLAY pointed at a test's own X server while the holder lives, for code that opens the
// display DISPLAY names (the desktop snapshot); the previous value, or its absence, comes back
// when the holder goes.
#pragma once

#include "support/environment_variable.h"

#include <string>

class DisplayVariable : public EnvironmentVariable {
  public:
    explicit DisplayVariable(const std::string& display)
        : EnvironmentVariable("DISPLAY", display) {}
};
