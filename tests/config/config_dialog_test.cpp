// SPDX-License-Identifier: MIT
// The configuration dialog driven through its real widgets: what reaches the Settings record
// at once, what only OK saves, and what Cancel leaves in the store.
#include "config_dialog_fixture.h"

#include "platform/dialogs/commctrl.h"
#include "settings/user_presets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cstring>

namespace {
// The number boxes that must all read 0 after an empty preset is recalled. idOffsetX and idOffsetY
// belong here although they edit the globals OffsetX and OffsetY, not the Settings record. A box
// missing from this list is not checked by that test.
constexpr int editBoxIds[] = {idXDivisions, idYDivisions, idChildren, idAmplitude, idFrequency1,
                              idFrequency2, idOffsetX,    idOffsetY,  idSizeX,     idSizeY,
                              idRotX0,      idRotX1,      idRotY0,    idRotY1,     idRotZ0,
                              idRotZ1,      idZoom0,      idZoom1};
constexpr int checkBoxIds[] = {idSmoothShading, idLinearFiltering, idEnableTrails,
                               idEnableMovement};
// The whole mode group, so that a test can show that no button of it is checked; the width list
// below serves the same purpose.
constexpr int modeIds[] = {idModeExplode, idModeWave1, idModeWave2, idModeWave3};
constexpr int widthIds[] = {idWidth128, idWidth256, idWidth512, idWidth1024, idWidth2048};

// The ways a user leaves the dialog without saving.
struct CancelWay {
    const char* name;
    std::function<void(HWND)> leave;
};

void PrintTo(const CancelWay& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Escape is sent to an edit box, not to the dialog, so the case also covers the key getting from a
// focused control to the dialog.
const CancelWay cancelWays[] = {
    {"CancelButton", [](HWND dialog) { click(dialog, IDCANCEL); }},
    {"EscapeKey",
     [](HWND dialog) { QTest::keyClick(control(dialog, idXDivisions), Qt::Key_Escape); }},
    {"CloseBox", [](HWND dialog) { dynamic_cast<QWidget*>(dialog)->close(); }},
};

class ConfigDialogCancel : public ConfigDialogTest,
                           public ::testing::WithParamInterface<CancelWay> {};

// Changes a number box, a flag, the mode and the trackbar, leaves without saving, and compares the
// store's whole text with the text from before.
TEST_P(ConfigDialogCancel, LeavesTheStoreAsItWas) {
    storeSettings([](SettingsRecord& record) {
        record.x_div = 40;
        record.Priority = 2;
    });
    const std::string before = storeFileText();
    // A missing store reads as an empty string, and two empty strings would compare equal without
    // proving anything.
    ASSERT_FALSE(before.empty());
    const INT_PTR result = runConfigDialog([](HWND dialog) {
        typeInto(dialog, idXDivisions, "7");
        click(dialog, idEnableTrails);
        click(dialog, idModeWave2);
        click(dialog, idWave3);
        QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Home);
        // Shows that the edits did reach the record, idWave3 having replaced the mode set by
        // idModeWave2. The unchanged store is then due to the way of leaving, not to clicks that
        // had no effect.
        ASSERT_EQ(Settings.Mode, 3);
        GetParam().leave(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(storeFileText(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfigDialogCancel, ::testing::ValuesIn(cancelWays),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Each keystroke is written through: the default 25 is cleared, which gives 0, and a single 3
// typed into the empty box gives 3.
TEST_F(ConfigDialogTest, EditBoxSetsItsSettingAtOnce) {
    runConfigDialog([](HWND dialog) {
        EXPECT_EQ(controlText(dialog, idXDivisions), "25");
        typeInto(dialog, idXDivisions, "");
        EXPECT_EQ(Settings.x_div, 0.0f);
        QTest::keyClicks(editBox(dialog, idXDivisions), "3");
        EXPECT_EQ(Settings.x_div, 3.0f);
        typeInto(dialog, idChildren, "12");
        EXPECT_EQ(Settings.genChildren, 12);
        // The wave centre lives in globals outside the Settings record but follows its box just as
        // directly.
        typeInto(dialog, idOffsetX, "640");
        EXPECT_EQ(OffsetX, 640.0f);
        click(dialog, IDCANCEL);
    });
}

// The letter, the minus sign and the space are dropped, leaving 12. A negative number therefore
// cannot be typed.
TEST_F(ConfigDialogTest, EditBoxTakesDigitsOnly) {
    runConfigDialog([](HWND dialog) {
        typeInto(dialog, idYDivisions, "1a-2 ");
        EXPECT_EQ(controlText(dialog, idYDivisions), "12");
        EXPECT_EQ(Settings.y_div, 12.0f);
        click(dialog, IDCANCEL);
    });
}

// How the dialog ends after the trackbar was moved to "Lowest", and the Priority stored then.
struct TrackbarEnd {
    const char* name;
    int button;
    std::uint32_t storedPriority;
};

void PrintTo(const TrackbarEnd& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The thumb ends at level 0 in both cases: OK stores that 0, Cancel leaves the stored 2.
const TrackbarEnd trackbarEnds[] = {{"Ok", IDOK, 0}, {"Cancel", IDCANCEL, 2}};

class ConfigDialogTrackbar : public ConfigDialogTest,
                             public ::testing::WithParamInterface<TrackbarEnd> {};

// Starts at Priority 2, "Normal". Right moves the thumb to 3, "Above Normal", and Home to 0,
// "Lowest"; the label follows each move while the record keeps 2 until the dialog ends.
TEST_P(ConfigDialogTrackbar, ChangesTheLabelAtOnceAndPriorityOnlyOnOk) {
    storeSettings([](SettingsRecord& record) { record.Priority = 2; });
    runConfigDialog([](HWND dialog) {
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Normal");
        QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Right);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Above Normal");
        QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Home);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Lowest");
        EXPECT_EQ(Settings.Priority, 2u);
        click(dialog, GetParam().button);
    });
    EXPECT_EQ(storedSettings().Priority, GetParam().storedPriority);
}

INSTANTIATE_TEST_SUITE_P(Ends, ConfigDialogTrackbar, ::testing::ValuesIn(trackbarEnds),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Three steps left take the thumb from 4 to 1, "Below Normal", but the record still holds 4.
// Saving a preset copies the record, so the slot gets 4; OK takes the thumb, so the store gets 1.
TEST_F(ConfigDialogTest, SaveStoresTheLoadedPriorityAndOkTheThumbs) {
    storeSettings([](SettingsRecord& record) { record.Priority = 4; });
    const INT_PTR result = runConfigDialog([](HWND dialog) {
        trackbar(dialog, idPriorityTrackbar)->setFocus();
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(control(dialog, idPriorityTrackbar), Qt::Key_Left);
        }
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Below Normal");
        click(dialog, idSave1);
        click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(storedSettings().Priority, 1u);
    // The button idSave1 fills slot 0. The recall overwrites Settings, so the next check reads the
    // slot and not the value OK stored.
    recallUserPreset(0);
    EXPECT_EQ(Settings.Priority, 4u);
}

TEST_F(ConfigDialogTest, ModeFarOutsideTheButtonsChecksNone) {
    // The largest signed 32-bit number: adding anything positive to it would overflow an int.
    storeSettings([](SettingsRecord& record) { record.Mode = 2147483647; });
    runConfigDialog([](HWND dialog) {
        for (const int id : modeIds) {
            EXPECT_FALSE(isChecked(dialog, id)) << id;
        }
        click(dialog, IDOK);
    });
    EXPECT_EQ(storedSettings().Mode, 2147483647);
}

TEST_F(ConfigDialogTest, ValuesNoButtonOffersSurviveOk) {
    // Mode 4 is one past the 3 that idModeWave3 sets, and 300 lies between the widths 256 and 512.
    // Neither may be rounded to a nearby button, and OK must write both back untouched.
    storeSettings([](SettingsRecord& record) {
        record.Mode = 4;
        record.screenTextureWidth = 300;
    });
    runConfigDialog([](HWND dialog) {
        for (const int id : modeIds) {
            EXPECT_FALSE(isChecked(dialog, id)) << id;
        }
        for (const int id : widthIds) {
            EXPECT_FALSE(isChecked(dialog, id)) << id;
        }
        // The height was left at its default, so its group still shows a check beside the two
        // groups without one.
        EXPECT_TRUE(isChecked(dialog, idHeight256));
        click(dialog, IDOK);
    });
    const SettingsRecord stored = storedSettings();
    EXPECT_EQ(stored.Mode, 4);
    EXPECT_EQ(stored.screenTextureWidth, 300);
}

// Unlike Mode and the texture width, an out-of-range Priority does not survive OK: 7 puts the
// thumb at its maximum of 5, and OK stores the thumb's position.
TEST_F(ConfigDialogTest, PriorityAboveTheRangePutsTheThumbAtTheRightEnd) {
    storeSettings([](SettingsRecord& record) { record.Priority = 7; });
    runConfigDialog([](HWND dialog) {
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(), 5);
        EXPECT_EQ(SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0), 5);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Time Critical") << "the thumb's level";
        click(dialog, IDOK);
    });
    EXPECT_EQ(storedSettings().Priority, 5u);
}

TEST_F(ConfigDialogTest, RecallOfANeverStoredSlotZeroesTheControls) {
    // Writes plain defaults, so a store exists but no preset has been saved in it.
    storeSettings([](SettingsRecord&) {});
    runConfigDialog([](HWND dialog) {
        // Moves the check away from idModeExplode first, so that finding it there afterwards is
        // the work of the recall.
        click(dialog, idModeWave2);
        click(dialog, idRecall2);
        for (const int id : editBoxIds) {
            EXPECT_EQ(controlText(dialog, id), "0") << id;
        }
        for (const int id : checkBoxIds) {
            EXPECT_FALSE(isChecked(dialog, id)) << id;
        }
        EXPECT_TRUE(isChecked(dialog, idModeExplode));
        EXPECT_FALSE(isChecked(dialog, idModeWave2));
        // A size of 0 shows the 512 and 256 buttons as checked while the record keeps its 0. This
        // differs from an odd size such as 300, which checks no button.
        EXPECT_TRUE(isChecked(dialog, idWidth512));
        EXPECT_TRUE(isChecked(dialog, idHeight256));
        EXPECT_EQ(Settings.screenTextureWidth, 0);
        EXPECT_EQ(Settings.screenTextureHeight, 0);
        EXPECT_EQ(trackbar(dialog, idPriorityTrackbar)->value(), 0);
        EXPECT_EQ(controlText(dialog, idPriorityLabel), "Lowest");
        click(dialog, IDCANCEL);
    });
}

// One click in each of three groups, with the checks made after the last one: a click must clear
// the other buttons of its own group and leave the other two groups alone.
TEST_F(ConfigDialogTest, RadioButtonsSetTheirSettingAndTheirGroupsCheck) {
    runConfigDialog([](HWND dialog) {
        click(dialog, idModeWave3);
        click(dialog, idWidth1024);
        click(dialog, idHeight128);
        EXPECT_EQ(Settings.Mode, 3);
        EXPECT_EQ(Settings.screenTextureWidth, 1024);
        EXPECT_EQ(Settings.screenTextureHeight, 128);
        EXPECT_TRUE(isChecked(dialog, idModeWave3));
        EXPECT_FALSE(isChecked(dialog, idModeExplode));
        EXPECT_TRUE(isChecked(dialog, idWidth1024));
        EXPECT_FALSE(isChecked(dialog, idWidth512));
        EXPECT_TRUE(isChecked(dialog, idHeight128));
        EXPECT_FALSE(isChecked(dialog, idHeight256));
        click(dialog, IDOK);
    });
    const SettingsRecord stored = storedSettings();
    EXPECT_EQ(stored.Mode, 3);
    EXPECT_EQ(stored.screenTextureWidth, 1024);
    EXPECT_EQ(stored.screenTextureHeight, 128);
}

// "Enable Trails" clicked some times, then the dialog ended by a click on OK or by Enter while
// the box keeps the focus: the stored flag is the check mark shown.
struct TrailsCase {
    const char* name;
    int clicks;
    bool enterKey;
    std::int32_t stored;
};

void PrintTo(const TrailsCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Trails start switched off, so an odd number of clicks stores 1 and an even number 0. Were Enter
// to toggle the box as well as end the dialog, both Enter cases would store the opposite flag.
const TrailsCase trailsCases[] = {
    {"TwiceThenOk", 2, false, 0},
    {"OnceThenEnter", 1, true, 1},
    {"TwiceThenEnter", 2, true, 0},
};

class ConfigDialogTrails : public ConfigDialogTest,
                           public ::testing::WithParamInterface<TrailsCase> {};

TEST_P(ConfigDialogTrails, StoredFlagIsTheCheckShown) {
    const INT_PTR result = runConfigDialog([](HWND dialog) {
        for (int i = 0; i < GetParam().clicks; ++i) {
            click(dialog, idEnableTrails);
        }
        EXPECT_EQ(isChecked(dialog, idEnableTrails), GetParam().stored != 0);
        EXPECT_EQ(Settings.useTrails, GetParam().stored);
        if (GetParam().enterKey) {
            // Enter is only a fair trial while the check box has the focus, which the clicks above
            // must have given it.
            ASSERT_EQ(QApplication::focusWidget(), control(dialog, idEnableTrails));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            click(dialog, IDOK);
        }
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(storedSettings().useTrails, GetParam().stored);
}

// The names give tests such as Clicks/ConfigDialogTrails.StoredFlagIsTheCheckShown/OnceThenEnter.
INSTANTIATE_TEST_SUITE_P(Clicks, ConfigDialogTrails, ::testing::ValuesIn(trailsCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Enter on the focused OK button also ends the dialog, so no further click is needed.
TEST_F(ConfigDialogTest, OkHasTheFocusWhenTheDialogOpens) {
    runConfigDialog([](HWND dialog) {
        EXPECT_EQ(QApplication::focusWidget(), control(dialog, IDOK));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// A float beyond 32 bits shows the largest whole number the store keeps, as the store would
// write it, and the box then reads back its first nine characters.
TEST_F(ConfigDialogTest, HugeValueShowsTheLargestStoredWholeNumber) {
    runConfigDialog([](HWND dialog) {
        // Set directly in the record, because the box could not take so long a number. The click
        // on idExplode1 then makes the dialog show the record again.
        Settings.xySizeX = 1e10f;
        click(dialog, idExplode1);
        EXPECT_EQ(controlText(dialog, idSizeX), "2147483647");
        // The first nine characters of 2147483647 are 214748364. Floats of this size are 16 apart,
        // so both sides of the comparison are really 214748368.
        EXPECT_EQ(Settings.xySizeX, 214748364.0f);
        click(dialog, IDCANCEL);
    });
}
} // namespace
