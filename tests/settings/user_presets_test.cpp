// SPDX-License-Identifier: MIT
// The four user preset slots: store and recall, slots never stored or partly stored, a missing
// key, negative floats, and the names the items are kept under.
#include "settings/user_presets.h"

#include "settings/settings_store.h"
#include "settings_expect.h"
#include "store_text.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// Exercises the preset slots through the global Settings record and a store file in a temporary
// configuration folder. Each test creates its TempConfigHome first, so that whatever is loaded,
// stored or recalled afterwards uses that private folder. It then puts known values into Settings
// or the file, acts, and compares the record or the file's text. Value names carry slot and item
// as two digits each: slot 3, item 20 gives usersave03_20.
std::string itemName(int slot, std::size_t item) {
    char name[32];
    std::snprintf(name, sizeof name, "usersave%02d_%02d", slot, static_cast<int>(item));
    return name;
}

TEST(UserPresets, StoreChangeRecallBringsTheSettingsBack) {
    TempConfigHome home;
    loadSettings();
    storeUserPreset(0);
    // Moves the settings away from the stored defaults, so that a recall that did nothing would
    // fail the comparison.
    Settings = allSettings(3);
    recallUserPreset(0);
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));
}

TEST(UserPresets, ASlotNeverStoredRecallsZeros) {
    TempConfigHome home;
    loadSettings();
    saveSettings(); // the key exists, without slots
    recallUserPreset(2);
    EXPECT_TRUE(sameSettings(Settings, allSettings(0)));
}

TEST(UserPresets, RecallWithoutTheKeyChangesNothing) {
    TempConfigHome home;
    // The item has a valid name but stands under another key, so a lookup by name alone would
    // wrongly change a setting from 6 to 3.
    home.writeStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"usersave00_08\"=dword:00000003\n");
    Settings = allSettings(6);
    recallUserPreset(0);
    EXPECT_TRUE(sameSettings(Settings, allSettings(6)));

    // Second case: no store file at all, rather than a file without the key.
    std::filesystem::remove(home.storeFile());
    recallUserPreset(0);
    EXPECT_TRUE(sameSettings(Settings, allSettings(6)));
    EXPECT_FALSE(home.readStore()) << "a recall creates no store";
}

TEST(UserPresets, ASlotOfItems00To15OnlyZeroesTheMotion) {
    TempConfigHome home;
    std::string items;
    for (std::size_t item = 0; item < 16; ++item)
        items += dwordLine(itemName(1, item), 7);
    home.writeStore(regedit4(items));
    Settings = allSettings(5);
    recallUserPreset(1);
    // Items 16 to 23 are absent and hold the eight motion floats, so these become 0 while the
    // sixteen stored ones become 7.
    SettingsRecord expected = allSettings(7);
    for (const char* motion :
         {"rotX0", "rotX1", "rotY0", "rotY1", "rotZ0", "rotZ1", "zoom0", "zoom1"})
        floatSetting(expected, settingNamed(motion)) = 0.0f;
    EXPECT_TRUE(sameSettings(Settings, expected));
}

TEST(UserPresets, ANegativeFloatComesBackNegative) {
    TempConfigHome home;
    // 4294967286 is 2^32 - 10, the 32-bit two's complement pattern of -10.
    home.writeStore(
        regedit4(dwordLine(itemName(0, 20), 4294967286u) + dwordLine("rotZ0", 4294967286u)));
    recallUserPreset(0);
    EXPECT_EQ(Settings.rotZ0, -10.0f);
    loadSettings();
    EXPECT_EQ(Settings.rotZ0, -10.0f) << "the settings' own value reads the same way";

    Settings.rotZ0 = -10.0f;
    storeUserPreset(3);
    EXPECT_NE(home.readStore()->find(dwordLine(itemName(3, 20), 4294967286u)), std::string::npos);
}

TEST(UserPresets, Slot3IsKeptUnderItsOwnNamesBesideEverythingElse) {
    TempConfigHome home;
    const std::string before =
        regedit4(dwordLine("Mode", 2) + dwordLine(itemName(0, 0), 1) + dwordLine("other", 9));
    home.writeStore(before);
    Settings = allSettings(4);
    storeUserPreset(3);
    std::string expected = before;
    // New items are expected after the existing lines, in item order, with the unrelated value
    // "other" kept.
    for (std::size_t item = 0; item < settingCount; ++item)
        expected += dwordLine(itemName(3, item), 4);
    EXPECT_EQ(home.readStore(), expected);
    EXPECT_EQ(itemName(3, 0), "usersave03_00");
    EXPECT_EQ(itemName(3, 23), "usersave03_23");
}

TEST(UserPresets, SlotsOutsideTheFourDoNothing) {
    TempConfigHome home;
    loadSettings();
    saveSettings();
    const std::string before = *home.readStore();
    Settings = allSettings(8);
    // -1 and 4 lie just outside the valid slots 0 to 3. Settings differs from the saved file, so a
    // stray store or recall would show in one of the checks below.
    for (int slot : {-1, 4, 100}) {
        storeUserPreset(slot);
        recallUserPreset(slot);
    }
    EXPECT_EQ(home.readStore(), before);
    EXPECT_TRUE(sameSettings(Settings, allSettings(8)));
}
} // namespace
