// A configuration dialog run against a store of its own: a private XDG_CONFIG_HOME per test,
// the wave centre at 0, and the dialog opened with DialogBoxParamA as the program opens it.
#pragma once

#include "common/wave_centre.h"
#include "config/config_dialog.h"
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

inline INT_PTR configProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

class ConfigDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/quorvane-config-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        configHome_ = folder;
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        ensureTestApplication();
        OffsetX = 0;
        OffsetY = 0;
        setDefaultSettings();
    }

    void TearDown() override { std::filesystem::remove_all(configHome_); }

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

    std::string storeFileText() const {
        std::ifstream file(configHome_ + "/quorvane/settings.reg", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    INT_PTR runConfigDialog(const std::function<void(HWND)>& drive) {
        return runDialog(configDialogId, configProcedure, drive);
    }

    std::string configHome_;
};

inline bool isChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
