// SPDX-License-Identifier: MIT
// The configuration run: the command lines /c, /c:ID and none at all.
#pragma once

// Opens the configuration dialog, owned by the X window ownerXWindowId (0: none); returns the
// process's exit code.
int scrnsaveRunConfiguration(unsigned long ownerXWindowId);
