// SPDX-License-Identifier: MIT
// A listening Unix socket at a path of the test's own, for the small compositors of the tests,
// which serve it through wl_display_add_socket_fd: this libwayland-server names the sockets it
// makes itself only relative to XDG_RUNTIME_DIR.
#pragma once

#include <string>

// The listening socket's descriptor, or -1 when it cannot be made.
int listenOnUnixSocket(const std::string& path);
