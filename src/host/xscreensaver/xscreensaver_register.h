// SPDX-License-Identifier: MIT
// `--register-xscreensaver` and `--unregister-xscreensaver`: add the saver's line to the
// programs: list of the user's ~/.xscreensaver and take it out again, changing nothing else of
// the file and writing it atomically; when the user has no such file yet, registering writes one
// holding XScreenSaver's own list (from its app-defaults) with the saver added.
#pragma once

#include "host/xscreensaver/xscreensaver_prefs.h"

#include <string>

// Edits the file at path (following a symbolic link to the real file) through a temporary file
// renamed over it, keeping its permissions; only a regular file of at most 4 MiB is read, and
// one that is read-only for its owner, that belongs to another user than the one running this
// or that would grow past 4 MiB is left as it is. When nothing is at path, creates it from the
// app-defaults file systemDefaults, unless the folder belongs to another user. Returns the exit
// status for the command line and puts in message, one line, what was done or why it could not
// be.
int xscreensaverRegisterHack(const std::string& path, std::string& message,
                             const std::string& systemDefaults = xscreensaverSystemDefaults);

// Removes the line xscreensaverRegisterHack added, with the same refusals: the file is then
// byte for byte what it was before. No file, or no such line and no other entry running the
// saver, is nothing to do (status 0); an entry of the user's own that runs it is left, and said
// (status 1).
int xscreensaverUnregisterHack(const std::string& path, std::string& message);
