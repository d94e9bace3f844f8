// `--register-xscreensaver`: adds the saver to the programs: list of the user's ~/.xscreensaver,
// changing nothing else of the file and writing it atomically.
#pragma once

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

// Edits the file at path (following a symbolic link to the real file) through a temporary file
// renamed over it, keeping its permissions. Returns the exit status for the command line and
// puts in message what was done or why it could not be.
int xscreensaverRegisterHack(const std::string& path, std::string& message);
