// SPDX-License-Identifier: MIT
// A configuration dialog run against a store of its own: a private XDG_CONFIG_HOME per test,
// the wave centre at 0, and the dialog opened with DialogBoxParamA as the program opens it.
#pragma once

#include "common/wave_centre.h"
#include "config/config_dialog.h"
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline INT_PTR configProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

class ConfigDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureTestApplication();
        OffsetX = 0;
        OffsetY = 0;
        setDefaultSettings();
    }

    // Stores the defaults changed by change, as a saver run would have left them.
    void storeSettings(const std::function<void(SettingsRecord&)>& change) {
        setDefaultSettings();
        change(Settings);
        saveSettings();
        setDefaultSettings();
    }

    // What the store holds now, as the next run would load it.
    SettingsRecord storedSettings() {
        const SettingsRecord current = Settings;
        loadSettings();
        const SettingsRecord stored = Settings;
        Settings = current;
        return stored;
    }

    std::string storeFileText() const { return configHome.readStore().value_or(""); }

    INT_PTR runConfigDialog(const std::function<void(HWND)>& drive) {
        return runDialog(configDialogId, configProcedure, drive);
    }

    TempConfigHome configHome;
};

inline bool isChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A setting's value, whatever its kind, for comparing records field by field.
inline double settingValue(SettingsRecord& record, const SettingField& field) {
    switch (field.kind) {
    case SettingKind::Unsigned:
        return unsignedSetting(record, field);
    case SettingKind::Float:
        return floatSetting(record, field);
    case SettingKind::Integer:
    case SettingKind::Flag:
        return integerSetting(record, field);
    }
    return 0;
}
