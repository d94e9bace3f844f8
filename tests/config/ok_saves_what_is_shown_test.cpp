// SPDX-License-Identifier: MIT
// OK saves what the dialog shows, all 24 values, even where another process saved a value into
// the store while the dialog was open.
#include "config_dialog_fixture.h"

#include "settings/settings_expect.h"
#include "settings/settings_table.h"
#include "settings/store_text.h"

#include <QAbstractButton>
#include <QSlider>

namespace {
TEST_F(ConfigDialogTest, OkWritesWhatTheDialogShowsOverWhatAnotherProcessSaved) {
    configHome.writeStore(regedit4(dwordLine("x_div", 30) + dwordLine("Mode", 1) +
                                   dwordLine("zoom1", 7) + dwordLine("Priority", 2)));
    const INT_PTR result = runConfigDialog([this](HWND dialog) {
        typeInto(dialog, idYDivisions, "12");
        // Another process saves while the dialog is open, some of the values the dialog shows
        // among them.
        configHome.writeStore(regedit4(dwordLine("x_div", 50) + dwordLine("Mode", 3) +
                                       dwordLine("zoom1", 9) + dwordLine("y_div", 44) +
                                       dwordLine("useTrails", 1) + dwordLine("Priority", 0) +
                                       dwordLine("screenTextureWidth", 1024)));
        EXPECT_EQ(controlText(dialog, idXDivisions), "30");
        EXPECT_EQ(controlText(dialog, idYDivisions), "12");
        EXPECT_EQ(controlText(dialog, idZoom1), "7");
        EXPECT_TRUE(button(dialog, idModeWave1)->isChecked());
        EXPECT_FALSE(button(dialog, idEnableTrails)->isChecked());
        EXPECT_TRUE(button(dialog, idWidth512)->isChecked());
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(), 2);
        click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(sameSettings(
        storedSettings(),
        defaultsWith({{"x_div", 30}, {"y_div", 12}, {"Mode", 1}, {"zoom1", 7}, {"Priority", 2}})));
    const std::string file = storeFileText();
    for (const SettingField& field : settingFields) {
        EXPECT_NE(file.find("\"" + std::string(field.name) + "\"=dword:"), std::string::npos)
            << field.name << " is written";
    }
}
} // namespace
