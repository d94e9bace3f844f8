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

// Removes every entry of the programs: lists that runs quorvane, with the same refusals: the line
// xscreensaverRegisterHack added so that the file is byte for byte what it was before, and any
// other (one that xscreensaver-settings rewrote, say), every other byte kept. A file that
// registering created and that is then exactly what it wrote (its list being the app-defaults'
// systemDefaults) is removed. No file, or no such entry, is nothing to do (status 0).
int xscreensaverUnregisterHack(const std::string& path, std::string& message,
                               const std::string& systemDefaults = xscreensaverSystemDefaults);
