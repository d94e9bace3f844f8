// SPDX-License-Identifier: MIT
// The built-in presets of a run's --preset, by the name of their button.
#include "config/builtin_presets.h"
#include "config/control_ids.h"
#include "platform/scrnsave/run_hooks.h"

void hostApplyPreset(const std::string& name) {
    setBuiltinPresetSettings(name == "Defaults" ? idDefaults : builtinPresetId(name));
}
