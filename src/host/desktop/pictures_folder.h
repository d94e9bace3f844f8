// SPDX-License-Identifier: MIT
// The user's pictures folder, where desktop portals write their screenshots: XDG_PICTURES_DIR,
// else the one that $XDG_CONFIG_HOME/user-dirs.dirs names, else ~/Pictures.
#pragma once

#include <string>

// The folder's path; empty when neither it nor the home folder is known.
std::string userPicturesFolder();
