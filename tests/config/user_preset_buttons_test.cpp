// SPDX-License-Identifier: MIT
// The eight user preset buttons: "Save N" stores the record into slot N - 1 and leaves the
// controls as they are; "Recall N" brings slot N - 1 back into the record and the controls.
#include "config_dialog_fixture.h"

#include "settings/user_presets.h"

#include <QLineEdit>
#include <QTest>

namespace {
struct SlotButtons {
    int save, recall, slot;
};

const SlotButtons slotButtons[] = {
    {1079, 1069, 0},
    {1070, 1073, 1},
    {1074, 1075, 2},
    {1076, 1077, 3},
};

// A value of its own for each slot.
int slotValue(int slot) {
    return 101 + slot;
}

TEST_F(ConfigDialogTest, EachSaveButtonStoresIntoItsOwnSlot) {
    storeSettings([](SettingsRecord&) {});
    runConfigDialog([](HWND dialog) {
        for (const SlotButtons& buttons : slotButtons) {
            typeInto(dialog, idXDivisions, QString::number(slotValue(buttons.slot)));
            click(dialog, buttons.save);
            EXPECT_EQ(controlText(dialog, idXDivisions), QString::number(slotValue(buttons.slot)));
            EXPECT_EQ(Settings.x_div, slotValue(buttons.slot));
        }
        click(dialog, IDCANCEL);
    });
    for (const SlotButtons& buttons : slotButtons) {
        setDefaultSettings();
        recallUserPreset(buttons.slot);
        EXPECT_EQ(Settings.x_div, slotValue(buttons.slot)) << "slot " << buttons.slot;
    }
}

TEST_F(ConfigDialogTest, EachRecallButtonBringsBackItsOwnSlot) {
    storeSettings([](SettingsRecord&) {});
    for (const SlotButtons& buttons : slotButtons) {
        setDefaultSettings();
        Settings.x_div = static_cast<float>(slotValue(buttons.slot));
        Settings.Mode = buttons.slot;
        storeUserPreset(buttons.slot);
    }
    setDefaultSettings();
    runConfigDialog([](HWND dialog) {
        for (const SlotButtons& buttons : slotButtons) {
            click(dialog, buttons.recall);
            EXPECT_EQ(Settings.x_div, slotValue(buttons.slot)) << "slot " << buttons.slot;
            EXPECT_EQ(controlText(dialog, idXDivisions), QString::number(slotValue(buttons.slot)));
            EXPECT_TRUE(isChecked(dialog, idModeExplode + buttons.slot)) << "slot " << buttons.slot;
        }
        click(dialog, IDCANCEL);
    });
}
} // namespace
