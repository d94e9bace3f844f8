// SPDX-License-Identifier: MIT
// The nine buttons that set many settings at once: "Defaults" and the built-in presets
// "Explode1" to "Explode4" and "Wave1" to "Wave4".
#pragma once

#include "platform/win32.h"

#include <string_view>

// When id is one of the nine buttons: sets its settings and returns true. Otherwise does
// nothing and returns false.
bool setBuiltinPresetSettings(int id);
// The button id of the built-in preset named name ("Explode1" to "Wave4"), or 0 when there is
// none of that name.
int builtinPresetId(std::string_view name);
// When id is one of the nine buttons: sets its settings, refreshes the dialog and returns
// true. Otherwise does nothing and returns false.
bool applyBuiltinPreset(HWND dialog, int id);
