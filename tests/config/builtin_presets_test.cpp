// SPDX-License-Identifier: MIT
// Each built-in preset button through the dialog: the column of values it sets, the settings
// and checks it leaves as they were, and "Defaults".
#include "config_dialog_fixture.h"

#include <QSlider>
#include <QTest>

#include <map>
#include <string>

namespace {
// A record with no field at its default or at any preset's value.
void setUnusualValues(SettingsRecord& record) {
    // The values are positional and must follow the field order of SettingsRecord: Priority 1,
    // x_div 11, y_div 12 and so on. The 16 is xySizeX, which the preset test reads back from its
    // box.
    record = SettingsRecord{1,    11,   12, 13, 14, 15, 16, 17, 2,  7,  0,  1,
                            1024, 2048, 1,  0,  91, 92, 93, 94, 95, 96, 97, 98};
}

using Values = std::map<std::string, double>;

// A name missing from sets means "must stay as it was", which differs from a name listed with 0.
struct PresetCase {
    const char* name;
    int id;
    Values sets; // by registry value name; the rest stay as they were
};

void PrintTo(const PresetCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The camera motion every preset sets, with enableMovement on.
struct Motion {
    // The order matters, since the preset table fills this from bare lists of eight numbers.
    double rotX0, rotX1, rotY0, rotY1, rotZ0, rotZ1, zoom0, zoom1;
};

// Takes the map by value, adds to that copy and returns it. insert keeps an entry that is already
// there, so a motion value given by the caller would win over the one in m.
Values withMotion(Values values, const Motion& m) {
    values.insert({{"enableMovement", 1},
                   {"rotX0", m.rotX0},
                   {"rotX1", m.rotX1},
                   {"rotY0", m.rotY0},
                   {"rotY1", m.rotY1},
                   {"rotZ0", m.rotZ0},
                   {"rotZ1", m.rotZ1},
                   {"zoom0", m.zoom0},
                   {"zoom1", m.zoom1}});
    return values;
}

// Sets Mode 0 and no wave values, so the test expects amplitude and frequencies to survive an
// explode button.
Values explode(double xDiv, double yDiv, double genChildren, const Motion& motion) {
    return withMotion({{"x_div", xDiv}, {"y_div", yDiv}, {"Mode", 0}, {"genChildren", genChildren}},
                      motion);
}

// Leaves out genChildren, so the test expects a wave button to keep it.
Values wave(double xDiv, double yDiv, double mode, double xyAmplitude, double xyFrequency1,
            double xyFrequency2, const Motion& motion) {
    return withMotion({{"x_div", xDiv},
                       {"y_div", yDiv},
                       {"Mode", mode},
                       {"xyAmplitude", xyAmplitude},
                       {"xyFrequency1", xyFrequency1},
                       {"xyFrequency2", xyFrequency2}},
                      motion);
}

// Motion: rotX0 rotX1 rotY0 rotY1 rotZ0 rotZ1 zoom0 zoom1.
const PresetCase presetCases[] = {
    // explode(x_div, y_div, genChildren, motion)
    {"Explode1", idExplode1, explode(30, 25, 2, {45, 30, 45, 25, 45, 20, 3, 0})},
    {"Explode2", idExplode2, explode(5, 35, 2, {30, 30, 30, 50, 60, 20, 4, 0})},
    {"Explode3", idExplode3, explode(40, 5, 2, {0, 0, 360, 30, 0, 0, 5, 0})},
    {"Explode4", idExplode4, explode(5, 5, 4, {0, 0, 30, 30, 20, 10, 5, 0})},
    // wave(x_div, y_div, Mode, xyAmplitude, xyFrequency1, xyFrequency2, motion)
    {"Wave1", idWave1, wave(80, 60, 1, 50, 30, 30, {10, 30, 10, 25, 45, 20, 25, 20})},
    {"Wave2", idWave2, wave(80, 60, 2, 80, 30, 30, {0, 0, 0, 0, 0, 0, 13, 0})},
    {"Wave3", idWave3, wave(100, 80, 3, 50, 30, 30, {0, 0, 0, 0, 3600, 100, 14, 0})},
    {"Wave4", idWave4, wave(80, 60, 3, 20, 20, 30, {10, 30, 10, 25, 45, 20, 25, 20})},
};

class BuiltinPreset : public ConfigDialogTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(BuiltinPreset, SetsItsColumnAndLeavesTheRest) {
    // Goes through the store because the dialog loads its settings from there when it opens.
    storeSettings(setUnusualValues);
    runConfigDialog([](HWND dialog) {
        SettingsRecord unusual;
        // A second copy of the starting values is needed, as the click changes Settings itself.
        setUnusualValues(unusual);
        click(dialog, GetParam().id);
        for (const SettingField& field : settingFields) {
            const auto set = GetParam().sets.find(field.name);
            // For Explode1, x_div is in the map and must become 30, while xyAmplitude is not and
            // must keep its 13.
            const double expected =
                set != GetParam().sets.end() ? set->second : settingValue(unusual, field);
            EXPECT_EQ(settingValue(Settings, field), expected) << field.name;
        }
        // The record alone is not enough: the click must also refresh the boxes. The 16 in the
        // size box shows an untouched value surviving that refresh.
        EXPECT_EQ(controlText(dialog, idXDivisions).toDouble(), GetParam().sets.at("x_div"));
        EXPECT_EQ(controlText(dialog, idZoom0).toDouble(), GetParam().sets.at("zoom0"));
        EXPECT_EQ(controlText(dialog, idSizeX), "16");
        // Relies on the mode buttons having consecutive ids in the order of Mode; Wave2 with Mode
        // 2 gives idModeExplode + 2.
        EXPECT_TRUE(
            isChecked(dialog, idModeExplode + static_cast<int>(GetParam().sets.at("Mode"))));
        EXPECT_TRUE(isChecked(dialog, idEnableTrails));
        EXPECT_TRUE(isChecked(dialog, idLinearFiltering));
        EXPECT_FALSE(isChecked(dialog, idSmoothShading));
        // The stored flag was 0, so this check mark comes from the preset, unlike the trails,
        // filtering and shading states around it.
        EXPECT_TRUE(isChecked(dialog, idEnableMovement));
        EXPECT_TRUE(isChecked(dialog, idWidth1024));
        EXPECT_TRUE(isChecked(dialog, idHeight2048));
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Below Normal");
        click(dialog, IDCANCEL);
    });
}

INSTANTIATE_TEST_SUITE_P(Buttons, BuiltinPreset, ::testing::ValuesIn(presetCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConfigDialogTest, PresetKeepsWhatTheUserTypedElsewhere) {
    runConfigDialog([](HWND dialog) {
        typeInto(dialog, idSizeX, "7");
        click(dialog, idExplode1);
        // The typed 7 was already in Settings before the click, and the preset must neither
        // replace it nor bring back the loaded size.
        EXPECT_EQ(Settings.xySizeX, 7.0f);
        EXPECT_EQ(controlText(dialog, idSizeX), "7");
        click(dialog, IDCANCEL);
    });
}

TEST_F(ConfigDialogTest, DefaultsResetsEverySettingButNotTheWaveCentre) {
    storeSettings(setUnusualValues);
    runConfigDialog([](HWND dialog) {
        typeInto(dialog, idOffsetX, "100");
        // Home moves the thumb to 0, so the 4 expected below can only come from "Defaults".
        QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Home);
        click(dialog, idDefaults);
        // The result is copied first because setDefaultSettings then overwrites the same global
        // record to serve as the reference.
        SettingsRecord afterDefaults = Settings;
        setDefaultSettings();
        for (const SettingField& field : settingFields) {
            EXPECT_EQ(settingValue(Settings, field), settingValue(afterDefaults, field))
                << field.name;
        }
        // The wave centre lives in OffsetX and OffsetY, outside the record, so resetting the
        // record must not touch it.
        EXPECT_EQ(controlText(dialog, idOffsetX), "100");
        EXPECT_EQ(OffsetX, 100.0f);
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(), 4);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Highest");
        // The stored values were 1024 by 2048 with smooth shading off and trails on, so each of
        // these four checks needs a control that really changed.
        EXPECT_TRUE(isChecked(dialog, idWidth512));
        EXPECT_TRUE(isChecked(dialog, idHeight256));
        EXPECT_TRUE(isChecked(dialog, idSmoothShading));
        EXPECT_FALSE(isChecked(dialog, idEnableTrails));
        click(dialog, IDCANCEL);
    });
}
} // namespace
