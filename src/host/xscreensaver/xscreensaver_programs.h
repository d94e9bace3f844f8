// SPDX-License-Identifier: MIT
// The programs: list of a ~/.xscreensaver text as the XScreenSaver daemon reads it, and the
// saver's one line in it: added at the list's end so that removing it gives the text back byte
// for byte, and removed again with every other entry that runs the saver.
#pragma once

#include <cstddef>
#include <string>

// The entry added to the list: an OpenGL hack, its name in the settings app, its command.
constexpr const char* xscreensaverProgramEntry = "GL: \"Quorvane\" quorvane --root";

enum class ProgramsEdit {
    Added,             // the entry now ends the list
    AlreadyListed,     // an entry (enabled or not) already runs quorvane; the text is unchanged
    NoProgramsList,    // the text has no programs: resource; it is unchanged
    QualifiedListOnly, // only lists such as "*programs:", which the daemon ignores in this file
    CrlfLineEnds       // the list ends in CRLF, after which the daemon reads no continuation
};

// Adds the entry to the end of the list the daemon uses (the last line whose resource name is
// "programs", in any case and without a qualifier: the daemon ignores "*programs:" there). Only
// a backslash is added to the list's last line, before its line end, and the entry follows on
// a line of its own, which carries the entry separator before it when that line lacked one.
ProgramsEdit xscreensaverAddProgram(std::string& text);

// Removes every entry of every programs: list (of any qualifier, as earlier releases wrote into
// "*programs:" too) whose command's first word runs quorvane, with or without a folder, whatever
// its label, options or "-": the line xscreensaverAddProgram added with the backslash it put
// before it, so that the text is then as it was before the addition, and any other entry with
// the line joint before it, every other byte kept. Returns how many it removed.
size_t xscreensaverRemoveProgram(std::string& text);

// Whether an entry of the list the daemon uses runs quorvane, enabled or not.
bool xscreensaverListsProgram(const std::string& text);

// The text of a new ~/.xscreensaver: a comment, then the programs: resource of the app-defaults
// text as it stands there (its "*" dropped) with the entry added, so that XScreenSaver shows
// the list it would have shown and takes every other setting from its defaults. False when the
// app-defaults hold no programs: resource.
bool xscreensaverFreshPreferences(const std::string& appDefaults, std::string& text);
