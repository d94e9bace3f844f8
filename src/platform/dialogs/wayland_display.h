// SPDX-License-Identifier: MIT
// Whether the Wayland compositor that WAYLAND_DISPLAY names can be reached, asked before Qt
// starts; kept apart from the Qt code, as the X11 one is.
#pragma once

#include <string>

// True when a connection to that compositor (WAYLAND_DISPLAY, or "wayland-0", the client
// library's default, when it is unset) opens now; otherwise error says why, in the form
// "cannot connect to the Wayland compositor "NAME"...".
bool waylandDisplayConnects(std::string* error);
