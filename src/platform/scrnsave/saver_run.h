// SPDX-License-Identifier: MIT
// A saver run: full screen, in a preview window or in a window handed over by XScreenSaver.
#pragma once

#include "platform/scrnsave/command_line.h"

// Opens the display and the window, sends WM_CREATE, shows the window, waits for the end, sends
// WM_DESTROY and cleans up; returns the process's exit code (0 for a run that ended normally).
int scrnsaveRunSaver(const ScrnsaveCommand& command);
