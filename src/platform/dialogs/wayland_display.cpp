// SPDX-License-Identifier: MIT
// Opens and closes a connection to the compositor. A socket named relative to a runtime folder
// that is not set is refused first: the client library would say so on stderr itself.
#include "platform/dialogs/wayland_display.h"

#include "platform/posix/quoted_text.h"

#include <wayland-client.h>

#include <cstdlib>

bool waylandDisplayConnects(std::string* error) {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    const std::string name = named != nullptr && *named != '\0' ? named : "wayland-0";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name.front() != '/' && (runtime == nullptr || *runtime == '\0')) {
        *error = "cannot connect to the Wayland compositor " + posixQuoted(name) +
                 ": XDG_RUNTIME_DIR is not set";
        return false;
    }
    wl_display* display = wl_display_connect(name.c_str());
    if (display == nullptr) {
        *error = "cannot connect to the Wayland compositor " + posixQuoted(name);
        return false;
    }
    wl_display_disconnect(display);
    return true;
}
