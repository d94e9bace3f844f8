// SPDX-License-Identifier: MIT
// The user's XScreenSaver preferences that decide which picture a hack may show: read from
// ~/.xscreensaver over the system's defaults in /etc/X11/app-defaults/XScreenSaver.
#pragma once

#include <string>

struct XScreensaverImagePrefs {
    // XScreenSaver's own default; Debian's system defaults turn it off.
    bool grabDesktopImages = true;
    bool chooseRandomImages = false;
    std::string imageDirectory;
};

constexpr const char* xscreensaverSystemDefaults = "/etc/X11/app-defaults/XScreenSaver";

// $HOME/.xscreensaver (the password database's home when HOME is unset).
std::string xscreensaverUserFile();

// Applies the resource lines of one file's text ("name: value", "*name: value", comments with !
// or #, backslash continuations) to prefs; a value it cannot read leaves the field as it was.
void xscreensaverApplyResources(const std::string& text, XScreensaverImagePrefs& prefs);

// The system defaults, then the user's file; a missing file changes nothing. A leading "~/" of
// imageDirectory is the user's home.
XScreensaverImagePrefs xscreensaverReadImagePrefs(const std::string& userFile,
                                                  const std::string& systemDefaults);
