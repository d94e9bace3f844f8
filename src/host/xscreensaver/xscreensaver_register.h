// SPDX-License-Identifier: MIT
// `--register-xscreensaver`: adds the saver to the programs: list of the user's ~/.xscreensaver,
// changing nothing else of the file and writing it atomically; when the user has no such file
// yet, writes one holding XScreenSaver's own list (from its app-defaults) with the saver added.
#pragma once

#include "host/xscreensaver/xscreensaver_prefs.h"

#include <string>

// The entry added to the list: an OpenGL hack, its name in the settings app, its command.
constexpr const char* xscreensaverProgramEntry = "GL: \"Quorvane\" quorvane --root";

enum class ProgramsEdit {
    Added,         // the entry now ends the list
    AlreadyListed, // an entry (enabled or not) already runs quorvane; the text is unchanged
    NoProgramsList // the text has no programs: resource; it is unchanged
};

// Adds the entry to the end of the programs: list of a ~/.xscreensaver text, touching only the
// list's last line and the line added after it.
ProgramsEdit xscreensaverAddProgram(std::string& text);

// The text of a new ~/.xscreensaver: a comment, then the programs: resource of the app-defaults
// text as it stands there (its "*" dropped) with the entry added, so that XScreenSaver shows
// the list it would have shown and takes every other setting from its defaults. False when the
// app-defaults hold no programs: resource.
bool xscreensaverFreshPreferences(const std::string& appDefaults, std::string& text);

// Edits the file at path (following a symbolic link to the real file) through a temporary file
// renamed over it, keeping its permissions; only a regular file of at most 4 MiB is read. When
// nothing is at path, creates it from the app-defaults file systemDefaults. Returns the exit
// status for the command line and puts in message, one line, what was done or why it could not
// be.
int xscreensaverRegisterHack(const std::string& path, std::string& message,
                             const std::string& systemDefaults = xscreensaverSystemDefaults);
