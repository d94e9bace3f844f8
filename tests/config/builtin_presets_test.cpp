// Each built-in preset button through the dialog: the column of values it sets, the settings
// and checks it leaves as they were, and "Defaults".
#include "config_dialog_fixture.h"

#include "settings/settings_table.h"

#include <QSlider>
#include <QTest>

#include <map>
#include <string>

namespace {
// A record with no field at its default or at any preset's value.
void setUnusualValues(SettingsRecord& record) {
    record = SettingsRecord{1,    11,   12, 13, 14, 15, 16, 17, 2,  7,  0,  1,
                            1024, 2048, 1,  0,  91, 92, 93, 94, 95, 96, 97, 98};
}

struct PresetCase {
    const char* name;
    int id;
    std::map<std::string, double> sets; // by registry value name; the rest stay as they were
};

void PrintTo(const PresetCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const std::map<std::string, double> movementOn = {{"enableMovement", 1}};

std::map<std::string, double> with(std::map<std::string, double> values) {
    values.insert(movementOn.begin(), movementOn.end());
    return values;
}

const PresetCase presetCases[] = {
    {"Explode1", idExplode1,
     with({{"x_div", 30},
           {"y_div", 25},
           {"Mode", 0},
           {"genChildren", 2},
           {"rotX0", 45},
           {"rotX1", 30},
           {"rotY0", 45},
           {"rotY1", 25},
           {"rotZ0", 45},
           {"rotZ1", 20},
           {"zoom0", 3},
           {"zoom1", 0}})},
    {"Explode2", idExplode2,
     with({{"x_div", 5},
           {"y_div", 35},
           {"Mode", 0},
           {"genChildren", 2},
           {"rotX0", 30},
           {"rotX1", 30},
           {"rotY0", 30},
           {"rotY1", 50},
           {"rotZ0", 60},
           {"rotZ1", 20},
           {"zoom0", 4},
           {"zoom1", 0}})},
    {"Explode3", idExplode3,
     with({{"x_div", 40},
           {"y_div", 5},
           {"Mode", 0},
           {"genChildren", 2},
           {"rotX0", 0},
           {"rotX1", 0},
           {"rotY0", 360},
           {"rotY1", 30},
           {"rotZ0", 0},
           {"rotZ1", 0},
           {"zoom0", 5},
           {"zoom1", 0}})},
    {"Explode4", idExplode4,
     with({{"x_div", 5},
           {"y_div", 5},
           {"Mode", 0},
           {"genChildren", 4},
           {"rotX0", 0},
           {"rotX1", 0},
           {"rotY0", 30},
           {"rotY1", 30},
           {"rotZ0", 20},
           {"rotZ1", 10},
           {"zoom0", 5},
           {"zoom1", 0}})},
    {"Wave1", idWave1,
     with({{"x_div", 80},
           {"y_div", 60},
           {"Mode", 1},
           {"xyAmplitude", 50},
           {"xyFrequency1", 30},
           {"xyFrequency2", 30},
           {"rotX0", 10},
           {"rotX1", 30},
           {"rotY0", 10},
           {"rotY1", 25},
           {"rotZ0", 45},
           {"rotZ1", 20},
           {"zoom0", 25},
           {"zoom1", 20}})},
    {"Wave2", idWave2,
     with({{"x_div", 80},
           {"y_div", 60},
           {"Mode", 2},
           {"xyAmplitude", 80},
           {"xyFrequency1", 30},
           {"xyFrequency2", 30},
           {"rotX0", 0},
           {"rotX1", 0},
           {"rotY0", 0},
           {"rotY1", 0},
           {"rotZ0", 0},
           {"rotZ1", 0},
           {"zoom0", 13},
           {"zoom1", 0}})},
    {"Wave3", idWave3,
     with({{"x_div", 100},
           {"y_div", 80},
           {"Mode", 3},
           {"xyAmplitude", 50},
           {"xyFrequency1", 30},
           {"xyFrequency2", 30},
           {"rotX0", 0},
           {"rotX1", 0},
           {"rotY0", 0},
           {"rotY1", 0},
           {"rotZ0", 3600},
           {"rotZ1", 100},
           {"zoom0", 14},
           {"zoom1", 0}})},
    {"Wave4", idWave4,
     with({{"x_div", 80},
           {"y_div", 60},
           {"Mode", 3},
           {"xyAmplitude", 20},
           {"xyFrequency1", 20},
           {"xyFrequency2", 30},
           {"rotX0", 10},
           {"rotX1", 30},
           {"rotY0", 10},
           {"rotY1", 25},
           {"rotZ0", 45},
           {"rotZ1", 20},
           {"zoom0", 25},
           {"zoom1", 20}})},
};

double fieldValue(SettingsRecord& record, const SettingField& field) {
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

class BuiltinPreset : public ConfigDialogTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(BuiltinPreset, SetsItsColumnAndLeavesTheRest) {
    storeSettings(setUnusualValues);
    runConfigDialog([](HWND dialog) {
        SettingsRecord unusual;
        setUnusualValues(unusual);
        click(dialog, GetParam().id);
        for (const SettingField& field : settingFields) {
            const auto set = GetParam().sets.find(field.name);
            const double expected =
                set != GetParam().sets.end() ? set->second : fieldValue(unusual, field);
            EXPECT_EQ(fieldValue(Settings, field), expected) << field.name;
        }
        EXPECT_EQ(controlText(dialog, idXDivisions).toDouble(), GetParam().sets.at("x_div"));
        EXPECT_EQ(controlText(dialog, idZoom0).toDouble(), GetParam().sets.at("zoom0"));
        EXPECT_EQ(controlText(dialog, idSizeX), "16");
        EXPECT_TRUE(
            isChecked(dialog, idModeExplode + static_cast<int>(GetParam().sets.at("Mode"))));
        EXPECT_TRUE(isChecked(dialog, idEnableTrails));
        EXPECT_TRUE(isChecked(dialog, idLinearFiltering));
        EXPECT_FALSE(isChecked(dialog, idSmoothShading));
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
        EXPECT_EQ(Settings.xySizeX, 7.0f);
        EXPECT_EQ(controlText(dialog, idSizeX), "7");
        click(dialog, IDCANCEL);
    });
}

TEST_F(ConfigDialogTest, DefaultsResetsEverySettingButNotTheWaveCentre) {
    storeSettings(setUnusualValues);
    runConfigDialog([](HWND dialog) {
        typeInto(dialog, idOffsetX, "100");
        QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Home);
        click(dialog, idDefaults);
        SettingsRecord afterDefaults = Settings;
        setDefaultSettings();
        for (const SettingField& field : settingFields) {
            EXPECT_EQ(fieldValue(Settings, field), fieldValue(afterDefaults, field)) << field.name;
        }
        EXPECT_EQ(controlText(dialog, idOffsetX), "100");
        EXPECT_EQ(OffsetX, 100.0f);
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(), 4);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Highest");
        EXPECT_TRUE(isChecked(dialog, idWidth512));
        EXPECT_TRUE(isChecked(dialog, idHeight256));
        EXPECT_TRUE(isChecked(dialog, idSmoothShading));
        EXPECT_FALSE(isChecked(dialog, idEnableTrails));
        click(dialog, IDCANCEL);
    });
}
} // namespace
