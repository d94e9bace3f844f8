// SPDX-License-Identifier: MIT
// Puts the settings given on the command line over the loaded ones, in the order given: a
// preset sets what its button sets (through the host, which knows the presets), a setting's
// option its one value.
#include "platform/scrnsave/run_hooks.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/scrnsave.h"
#include "settings/setting_codec.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"

void scrnsaveApplyRunSettings() {
    const std::vector<RunSetting>& given = runOptions().settings;
    if (given.empty())
        return;
    for (const RunSetting& setting : given) {
        if (!setting.preset.empty()) {
            hostApplyPreset(setting.preset);
            continue;
        }
        // A whole number as the store would hold it: the codec gives each kind its value.
        decodeSetting(Settings, settingFields[setting.index],
                      static_cast<std::uint32_t>(setting.value));
    }
    keepSettingsForThisRun();
}
