// SPDX-License-Identifier: MIT
// One option of the command line as a person or a shell sees it: how it is typed, what value it
// takes and what it does. --help prints these rows and the shell completions are written from
// them, so that an option in the one is in the other.
#pragma once

#include <string>
#include <vector>

enum class OptionValueKind {
    none,   // the option takes no value
    word,   // a number, an id or a size: nothing to complete
    choice, // one of choices
    file    // a file name
};

struct ScrnsaveOptionRow {
    std::vector<std::string> spellings; // as typed, with their dashes: "--trails", "--no-trails"
    std::vector<std::string> aliases;   // other spellings, which the help's text names
    std::string valueName;              // as --help shows the value: "N", "FILE.png"
    OptionValueKind valueKind = OptionValueKind::none;
    std::vector<std::string> choices; // the values of a choice
    std::string help;
};

// The rows of the options that shape a run or choose what the program does, in --help's order.
std::vector<ScrnsaveOptionRow> scrnsaveOptionRows();
// The rows of --preset and of the options that set one setting for a run.
std::vector<ScrnsaveOptionRow> scrnsaveSettingOptionRows();
