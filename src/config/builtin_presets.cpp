// SPDX-License-Identifier: MIT
// The preset buttons in the configuration dialog: set the button's settings, then show them.
#include "config/builtin_presets.h"

#include "config/config_dialog.h"

bool applyBuiltinPreset(HWND dialog, int id) {
    if (!setBuiltinPresetSettings(id)) {
        return false;
    }
    refreshConfigDialog(dialog);
    return true;
}
