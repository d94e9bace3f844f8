// SPDX-License-Identifier: MIT
#include "support/unix_listener.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Creates a close-on-exec stream socket, binds it to path, which must not exist yet, and leaves
// the open descriptor to the caller.
int listenOnUnixSocket(const std::string& path) {
    // Enough for the clients of one test.
    constexpr int backlog = 8;
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (listening < 0 ||
        bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, backlog) != 0) {
        // socket() itself may have failed, and then there is nothing to close.
        if (listening >= 0)
            close(listening);
        return -1;
    }
    return listening;
}
