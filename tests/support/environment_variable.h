// SPDX-License-Identifier: MIT
// One environment variable of the test's process set or removed while the holder lives, for
// code that reads it (the session bus's address); the previous value, or its absence, comes back
// when the holder goes.
#pragma once

#include <optional>
#include <string>

class EnvironmentVariable {
  public:
    // Sets name to value, or removes it when value is empty (std::nullopt).
    EnvironmentVariable(std::string name, const std::optional<std::string>& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    std::string name;
    std::optional<std::string> previous;
};
