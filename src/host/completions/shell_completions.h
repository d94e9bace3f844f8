// SPDX-License-Identifier: MIT
// The shell completions of the two programs, written from the option rows that --help prints:
// Bash's and fish's one file per program, zsh's one file for both.
#pragma once

#include "platform/scrnsave/option_rows.h"

#include <string>
#include <vector>

struct CompletedProgram {
    std::string name;                 // as typed: quorvane, quorvane-config
    std::vector<std::string> letters; // the screen-saver letters it takes: /s, /p, ...
    std::vector<ScrnsaveOptionRow> rows;
};

std::string bashCompletion(const CompletedProgram& program);
std::string fishCompletion(const CompletedProgram& program);
std::string zshCompletion(const std::vector<CompletedProgram>& programs);
