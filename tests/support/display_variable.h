// SPDX-License-Identifier: MIT
// DISPLAY pointed at a test's own X server while the holder lives, for code that opens the
// display DISPLAY names (the desktop snapshot); the previous value, or its absence, comes back
// when the holder goes.
#pragma once

#include <optional>
#include <string>

class DisplayVariable {
  public:
    explicit DisplayVariable(const std::string& display);
    ~DisplayVariable();
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

  private:
    std::optional<std::string> previous;
};
