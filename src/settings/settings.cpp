// SPDX-License-Identifier: MIT
#include "settings/settings.h"

#include "settings/settings_table.h"

SettingsRecord Settings = {};

void setDefaultSettings() {
    // The kind picks the accessor, so each default is converted to its field's own type before it
    // is stored: the 25 of x_div becomes 25.0f, not the bits of an integer 25.
    for (const SettingField& field : settingFields) {
        switch (field.kind) {
        case SettingKind::Unsigned:
            unsignedSetting(Settings, field) = static_cast<std::uint32_t>(field.defaultValue);
            break;
        case SettingKind::Float:
            floatSetting(Settings, field) = static_cast<float>(field.defaultValue);
            break;
        case SettingKind::Integer:
        case SettingKind::Flag:
            integerSetting(Settings, field) = static_cast<std::int32_t>(field.defaultValue);
            break;
        }
    }
}
