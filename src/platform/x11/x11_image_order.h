// SPDX-License-Identifier: MIT
// Whether an XImage's 32-bit pixels can be read as words of this machine: the server's byte
// order matches the host's. Shared by every reader that takes the fast word-by-word path.
#pragma once

#include <X11/Xlib.h>

bool x11ImageInHostOrder(const XImage* image);
