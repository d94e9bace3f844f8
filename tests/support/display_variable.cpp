// SPDX-License-Identifier: MIT
#include "support/display_variable.h"

#include <cstdlib>

// Remembers DISPLAY before overwriting it, so that the destructor can restore the old value or
// unset a variable that was absent.
DisplayVariable::DisplayVariable(const std::string& display) {
    if (const char* current = std::getenv("DISPLAY"))
        previous = current;
    setenv("DISPLAY", display.c_str(), 1);
}

DisplayVariable::~DisplayVariable() {
    if (previous)
        setenv("DISPLAY", previous->c_str(), 1);
    else
        unsetenv("DISPLAY");
}
