// SPDX-License-Identifier: MIT
// What the X server holds for one of its clients: the number of resources of a kind (by the
// server's name for it, such as "GLXContext" or "WINDOW"), asked with the X-Resource extension.
// A test sees through it what a connection of the program still owns on the server.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

// The count of resources named typeName held by the client that owns anyIdOfTheClient; 0 when
// it holds none, nullopt when the server has no X-Resource or no such client.
std::optional<unsigned long> x11ClientResourceCount(Display* display, XID anyIdOfTheClient,
                                                    const std::string& typeName);
