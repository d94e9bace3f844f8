// SPDX-License-Identifier: MIT
// An owner for a dialog that is not one of this program's windows: an X window of another
// program, named by its id. DialogBoxParamA makes the dialog transient for it when the window
// exists on the display, and shows the dialog without an owner when it does not.
#pragma once

#include "platform/win32.h"

struct ForeignOwnerWindow final : PlatformWindow {
    explicit ForeignOwnerWindow(unsigned long id) : xWindowId(id) {}
    unsigned long xWindowId;
};
