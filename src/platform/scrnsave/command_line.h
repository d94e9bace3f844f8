// SPDX-License-Identifier: MIT
// The saver's command line: the screen-saver letters (s, p or l ID, c[:ID], a [ID], in either
// case, after any blanks, '-' or '/'), XScreenSaver's --window-id, --root and --window, the
// options for tests and demos, and the effect's settings for one run. Options are one table;
// each entry names its value and how it changes the command. Run options without a mode start
// a run in a window of its own, as XScreenSaver's hacks do.
#pragma once

#include "platform/scrnsave/option_rows.h"
#include "platform/scrnsave/run_options.h"

#include <cstdio>
#include <string>

enum class ScrnsaveMode {
    configure,
    fullScreen,
    preview,
    windowed,
    passwordChange,
    help,
    version,
    registerXScreenSaver,
    unregisterXScreenSaver
};

struct ScrnsaveCommand {
    ScrnsaveMode mode = ScrnsaveMode::configure;
    unsigned long windowId = 0; // the window of /p, /l; the owner of /c:ID
    RunOptions run;             // the options of a saver run
    bool modeGiven = false;     // a letter or --window
    bool runOptionGiven = false;
};

struct ScrnsaveOption {
    const char* name;      // without its dashes; given with one or two
    const char* valueName; // nullptr for an option without a value
    const char* help;
    // Applies the option with its value (nullptr when it takes none); false with error set when
    // the value cannot be used.
    bool (*apply)(ScrnsaveCommand& command, const char* value, std::string& error);
};

struct ScrnsaveParse {
    bool ok = false;
    std::string error; // one line, when not ok
    ScrnsaveCommand command;
};

ScrnsaveParse scrnsaveParseCommandLine(int argc, const char* const* argv);

// An X window id in decimal or in hexadecimal after 0x, as X tools print it; 0 is no window.
bool scrnsaveParseWindowId(const char* text, unsigned long* windowId);

// --help: the modes, then every option with its text wrapped within 80 columns.
void scrnsavePrintHelp(std::FILE* stream);
