// SPDX-License-Identifier: MIT
// The local path that a file:// URI from another program names (the portal's answer), read
// strictly: what is not plainly a path on this machine is refused, not guessed at.
#pragma once

#include <string>

// The absolute path uri names, its escapes decoded (%20 is a space, %C3%A9 the two bytes of an
// é). False, with path untouched, for another scheme, a host part other than none or
// "localhost", a query or fragment, a malformed escape, an escaped NUL or slash (no file name
// holds either), or a path longer than the system takes.
bool fileUriLocalPath(const std::string& uri, std::string& path);
