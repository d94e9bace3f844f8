// SPDX-License-Identifier: MIT
// The program's command line in the command-line tests: "quorvane" and then the arguments.
#pragma once

#include "platform/scrnsave/command_line.h"

#include <vector>

inline ScrnsaveParse parseArguments(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv = {"quorvane"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return scrnsaveParseCommandLine(static_cast<int>(argv.size()), argv.data());
}
