// SPDX-License-Identifier: MIT
// Each control of the configuration dialog and the one setting it edits: a number box typed into
// or a check box clicked changes its own setting and no other (a flag to exactly 0 or 1), values
// no control offers come back unchanged from the refresh and OK, and the trackbar's keys move one
// level at a time.
#include "config_dialog_fixture.h"

#include "settings/store_text.h"

#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace {
// Every field apart from every other and from every default, so that a control bound to the
// wrong field shows.
void setDistinctValues(SettingsRecord& record) {
    record = SettingsRecord{3,   41,  42, 43, 44, 45, 46, 47, 1,  48, 0,  1,
                            128, 512, 1,  0,  51, 52, 53, 54, 55, 56, 57, 58};
}

// A control and the setting it edits: its registry value name, or OffsetX and OffsetY for the
// wave centre, which is no setting.
struct Binding {
    int id;
    const char* setting;
    bool checkBox;
};

void PrintTo(const Binding& binding, std::ostream* out) {
    *out << binding.setting;
}

const Binding bindings[] = {
    {1039, "x_div", false},         {1040, "y_div", false},        {1071, "genChildren", false},
    {1042, "xyAmplitude", false},   {1043, "xyFrequency1", false}, {1044, "xyFrequency2", false},
    {1045, "OffsetX", false},       {1046, "OffsetY", false},      {1047, "xySizeX", false},
    {1048, "xySizeY", false},       {1031, "rotX0", false},        {1030, "rotX1", false},
    {1033, "rotY0", false},         {1032, "rotY1", false},        {1035, "rotZ0", false},
    {1034, "rotZ1", false},         {1037, "zoom0", false},        {1036, "zoom1", false},
    {1080, "xyGoraud", true},       {1041, "useLinear", true},     {1029, "useTrails", true},
    {1038, "enableMovement", true},
};

constexpr int typedValue = 321;

class ControlBinding : public ConfigDialogTest, public ::testing::WithParamInterface<Binding> {
  protected:
    // The record as it must be after the control's change: the distinct values with the
    // control's own setting typed or flipped.
    static void expectOnlyItsSettingChanged(SettingsRecord& record) {
        SettingsRecord distinct;
        setDistinctValues(distinct);
        for (const SettingField& field : settingFields) {
            double expected = settingValue(distinct, field);
            if (field.name == std::string(GetParam().setting)) {
                expected = GetParam().checkBox ? (expected == 0 ? 1 : 0) : typedValue;
            }
            EXPECT_EQ(settingValue(record, field), expected) << field.name;
        }
    }

    static void expectWaveCentre() {
        const std::string setting = GetParam().setting;
        EXPECT_EQ(OffsetX, setting == "OffsetX" ? typedValue : 0);
        EXPECT_EQ(OffsetY, setting == "OffsetY" ? typedValue : 0);
    }
};

TEST_P(ControlBinding, ChangesItsOwnSettingAndNoOther) {
    storeSettings(setDistinctValues);
    const INT_PTR result = runConfigDialog([](HWND dialog) {
        if (GetParam().checkBox) {
            click(dialog, GetParam().id);
        } else {
            typeInto(dialog, GetParam().id, QString::number(typedValue));
        }
        expectOnlyItsSettingChanged(Settings);
        expectWaveCentre();
        click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    SettingsRecord stored = storedSettings();
    expectOnlyItsSettingChanged(stored);
    expectWaveCentre();
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlBinding, ::testing::ValuesIn(bindings),
                         [](const auto& testCase) { return std::string(testCase.param.setting); });

// A flag loaded as neither 0 nor 1 shows checked; a click clears it to 0 and the next sets 1.
TEST_F(ConfigDialogTest, ClickOnAFlagOfAnyValueSetsExactlyZeroThenOne) {
    storeSettings([](SettingsRecord& record) {
        record.xyGoraud = 7;
        record.useLinear = -1;
        record.useTrails = 2;
        record.enableMovement = 0x40000000;
    });
    runConfigDialog([](HWND dialog) {
        for (const Binding& binding : bindings) {
            if (!binding.checkBox) {
                continue;
            }
            const auto field = std::find_if(
                settingFields.begin(), settingFields.end(),
                [&](const SettingField& f) { return f.name == std::string(binding.setting); });
            ASSERT_NE(field, settingFields.end()) << binding.setting;
            ASSERT_TRUE(isChecked(dialog, binding.id)) << binding.setting;
            click(dialog, binding.id);
            EXPECT_FALSE(isChecked(dialog, binding.id)) << binding.setting;
            EXPECT_EQ(integerSetting(Settings, *field), 0) << binding.setting;
            click(dialog, binding.id);
            EXPECT_EQ(integerSetting(Settings, *field), 1) << binding.setting;
        }
        click(dialog, IDCANCEL);
    });
}

struct StoredValue {
    const char* name;
    std::int64_t value; // as the signed or unsigned 32-bit number it stands for
};

// Values that no control offers, or that lie outside what the boxes are meant for: negative
// numbers, nine-digit ones, flags other than 0 and 1, a Mode and a size without a button.
const StoredValue storedValues[] = {
    {"Priority", 3},
    {"x_div", -10},
    {"y_div", -12345678},
    {"xyAmplitude", 100000000},
    {"xyFrequency1", 0},
    {"xyFrequency2", -1},
    {"xySizeX", 16777216},
    {"xySizeY", -16777216},
    {"Mode", -1},
    {"genChildren", -99999999},
    {"xyGoraud", 7},
    {"useLinear", 0xffffffff},
    {"screenTextureWidth", -1},
    {"screenTextureHeight", 0},
    {"useTrails", 0x80000000},
    {"enableMovement", 2},
    {"rotX0", 999999936},
    {"rotX1", 123456},
    {"rotY0", -5},
    {"rotY1", 0},
    {"rotZ0", -10},
    {"rotZ1", -1},
    {"zoom0", -65536},
    {"zoom1", 1},
};

TEST_F(ConfigDialogTest, OkWithoutChangesStoresWhatWasLoaded) {
    std::string values;
    for (const StoredValue& stored : storedValues) {
        values += dwordLine(stored.name, static_cast<std::uint32_t>(stored.value));
    }
    configHome.writeStore(regedit4(values));
    const INT_PTR result = runConfigDialog([](HWND dialog) {
        EXPECT_EQ(controlText(dialog, idRotZ0), "-10");
        EXPECT_EQ(controlText(dialog, idChildren), "-99999999");
        EXPECT_TRUE(isChecked(dialog, idSmoothShading));
        EXPECT_TRUE(isChecked(dialog, idEnableTrails));
        click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const std::string after = storeFileText();
    for (const StoredValue& stored : storedValues) {
        const std::string line = dwordLine(stored.name, static_cast<std::uint32_t>(stored.value));
        EXPECT_NE(after.find(line), std::string::npos) << line << " in\n" << after;
    }
}

// A key on the trackbar with Priority 2 loaded: the thumb's level and its label at once, and
// Priority only on OK.
struct TrackbarKey {
    const char* name;
    Qt::Key key;
    std::uint32_t level;
    const char* label;
};

void PrintTo(const TrackbarKey& key, std::ostream* out) {
    *out << key.name;
}

const TrackbarKey trackbarKeys[] = {
    {"Left", Qt::Key_Left, 1, "Below Normal"},
    {"Right", Qt::Key_Right, 3, "Above Normal"},
    {"Up", Qt::Key_Up, 1, "Below Normal"},
    {"Down", Qt::Key_Down, 3, "Above Normal"},
    {"PageUp", Qt::Key_PageUp, 1, "Below Normal"},
    {"PageDown", Qt::Key_PageDown, 3, "Above Normal"},
    {"Home", Qt::Key_Home, 0, "Lowest"},
    {"End", Qt::Key_End, 5, "Time Critical"},
};

class PriorityTrackbar : public ConfigDialogTest,
                         public ::testing::WithParamInterface<TrackbarKey> {};

TEST_P(PriorityTrackbar, KeyMovesOneLevelOrToAnEndAndOkStoresIt) {
    storeSettings([](SettingsRecord& record) { record.Priority = 2; });
    runConfigDialog([](HWND dialog) {
        QTest::keyClick(control(dialog, idPriorityTrackbar), GetParam().key);
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(),
                  static_cast<int>(GetParam().level));
        EXPECT_EQ(controlText(dialog, idPriorityLabel), GetParam().label);
        EXPECT_EQ(Settings.Priority, 2u);
        click(dialog, IDOK);
    });
    EXPECT_EQ(storedSettings().Priority, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Keys, PriorityTrackbar, ::testing::ValuesIn(trackbarKeys),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
