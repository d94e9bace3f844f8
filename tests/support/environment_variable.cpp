// SPDX-License-Identifier: MIT
#include "support/environment_variable.h"

#include <cstdlib>

EnvironmentVariable::EnvironmentVariable(std::string variable,
                                         const std::optional<std::string>& value)
    : name(std::move(variable)) {
    // Copied before the change, since setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name.c_str()))
        previous = old;
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

EnvironmentVariable::~EnvironmentVariable() {
    // No previous value means the variable was absent, which is not the same as being empty.
    if (previous)
        setenv(name.c_str(), previous->c_str(), 1);
    else
        unsetenv(name.c_str());
}
