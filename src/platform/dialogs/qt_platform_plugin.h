// SPDX-License-Identifier: MIT
// Whether one of Qt's platform plugins is installed, asked before Qt starts: Qt ends the process
// when the platform it is given has no plugin.
#pragma once

// True when a platform plugin whose key is name ("wayland", "xcb") lies where Qt looks for
// one: QT_QPA_PLATFORM_PLUGIN_PATH, and the platforms folder under each of QT_PLUGIN_PATH's
// folders and under Qt's own plugin folder.
bool qtPlatformPluginInstalled(const char* name);
