// SPDX-License-Identifier: MIT
// The controls of a realised template behave as Win32's, seen from a procedure that records
// what it is sent: clicks anywhere in a button, plain radio buttons, number boxes that refuse
// what does not fit, the trackbar's keys and notifications, Esc and the close box, focus and
// tab order, and the end of a dialog.
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/resources.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <vector>

namespace {
// One recorded message. A field its message has no use for stays 0, so a test should read only the
// fields that belong to that message.
struct Received {
    UINT message;
    WORD id;          // WM_COMMAND: the control's id
    WORD code;        // WM_COMMAND: the notification; WM_HSCROLL: the scroll code
    LRESULT position; // WM_HSCROLL: the trackbar's position read while handling it
};

// A dialog procedure is a plain function without a context pointer, so it shares its record and
// its settings with the tests through these variables. SetUp resets them before each test.
std::vector<Received> received;
INT_PTR initResult = TRUE;
bool endInInit = false;
// Differs from IDOK, from the -1 of a missing template and from dialogLeftOpen, so the result
// shows which call ended the dialog.
constexpr INT_PTR endedInInit = 77;
// Neither end of the range 0 to 5, so a move in either direction, or to either end, changes the
// position.
constexpr int startPosition = 3;

// Answers WM_COMMAND without ending the dialog. Whoever drives it must call EndDialog, or the
// driver ends it with dialogLeftOpen.
INT_PTR recordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The range goes in before the position because TBM_SETPOS clamps to the range in force.
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 5));
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPOS, TRUE, startPosition);
        // EndDialog does not leave the procedure: the message is still recorded and initResult
        // still returned.
        if (endInInit) {
            EndDialog(dialog, endedInInit);
        }
        received.push_back({message, 0, 0, 0});
        return initResult;
    case WM_COMMAND:
        received.push_back({message, LOWORD(wParam), HIWORD(wParam), 0});
        return TRUE;
    case WM_HSCROLL:
        // For a trackbar's WM_HSCROLL, lParam carries the handle of the control itself.
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dialog, idPriorityTrackbar));
        // The position is asked for here, not after the key, to show that the trackbar has already
        // moved when it notifies.
        received.push_back({message, 0, LOWORD(wParam),
                            SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0)});
        return TRUE;
    default:
        return FALSE;
    }
}

// Copies the WM_COMMAND messages of one control in order of arrival. It does not filter by
// notification code, so a test that checks the size also fails on an unexpected extra
// notification.
std::vector<Received> commandsFrom(int id) {
    std::vector<Received> commands;
    for (const Received& message : received) {
        if (message.message == WM_COMMAND && message.id == id) {
            commands.push_back(message);
        }
    }
    return commands;
}

class DialogControlsTest : public ::testing::Test {
  protected:
    // The tests of one process share the variables above, so without this a test would see the
    // messages and settings left by the one before. A test that wants other settings changes them
    // in its body, before the dialog opens.
    void SetUp() override {
        ensureTestApplication();
        received.clear();
        initResult = TRUE;
        endInInit = false;
    }

    // Returns only when the dialog has ended. A failed ASSERT inside drive leaves just that
    // function, after which the driver closes the dialog, so the test does not hang.
    INT_PTR run(const std::function<void(HWND)>& drive) {
        return runDialog(configDialogId, recordingProcedure, drive);
    }
};

TEST_F(DialogControlsTest, PlainRadioButtonNotifiesAndLeavesItsCheckToTheProgram) {
    run([](HWND dialog) {
        click(dialog, idModeWave2);
        EXPECT_FALSE(button(dialog, idModeWave2)->isChecked());
        // Stops before the index below would read an empty vector.
        ASSERT_EQ(commandsFrom(idModeWave2).size(), 1u);
        EXPECT_EQ(commandsFrom(idModeWave2)[0].code, BN_CLICKED);
        // The check comes from the program here, so the second click starts from a checked button
        // and can show that it stays so.
        CheckRadioButton(dialog, idModeExplode, idModeWave3, idModeWave2);
        click(dialog, idModeWave2);
        EXPECT_TRUE(button(dialog, idModeWave2)->isChecked()) << "a click does not clear it either";
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, CheckRadioButtonChecksOneAndClearsTheRange) {
    run([](HWND dialog) {
        CheckRadioButton(dialog, idWidth128, idWidth2048, idWidth1024);
        // The second call has to clear 1024, which the first one checked.
        CheckRadioButton(dialog, idWidth128, idWidth2048, idWidth256);
        for (const int id : {idWidth128, idWidth512, idWidth1024, idWidth2048}) {
            EXPECT_FALSE(button(dialog, id)->isChecked()) << id;
        }
        EXPECT_TRUE(button(dialog, idWidth256)->isChecked());
        // The id to check is none of the four buttons, so no mode ends up checked.
        CheckRadioButton(dialog, idModeExplode, idModeWave3, idModeExplode + 4);
        for (const int id : {idModeExplode, idModeWave1, idModeWave2, idModeWave3}) {
            EXPECT_FALSE(button(dialog, id)->isChecked()) << id;
        }
        EndDialog(dialog, IDOK);
    });
}

// Where in a control's rectangle a click lands: its far corners, away from indicator and text.
struct ClickSpot {
    const char* name;
    int id;
    // True picks the last pixel column at half height, false the bottom left pixel. In a control
    // of 75 x 23 pixels these are (74, 11) and (0, 22).
    bool rightEdge;
};

// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// bytes of the struct. The same holds for the other PrintTo functions.
void PrintTo(const ClickSpot& spot, std::ostream* out) {
    *out << spot.name;
}

class ButtonClick : public DialogControlsTest, public ::testing::WithParamInterface<ClickSpot> {};

// GetParam is static, so the lambda can call it without capturing the test.
TEST_P(ButtonClick, AnywhereInTheRectangleNotifies) {
    run([](HWND dialog) {
        QWidget* widget = control(dialog, GetParam().id);
        const QPoint spot = GetParam().rightEdge ? QPoint(widget->width() - 1, widget->height() / 2)
                                                 : QPoint(0, widget->height() - 1);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, spot);
        EXPECT_EQ(commandsFrom(GetParam().id).size(), 1u);
        EndDialog(dialog, IDOK);
    });
}

const ClickSpot clickSpots[] = {{"CheckBoxRightEdge", idEnableTrails, true},
                                {"CheckBoxBottomLeft", idSmoothShading, false},
                                {"RadioButtonRightEdge", idHeight1024, true},
                                {"PushButtonBottomLeft", idWave4, false},
                                {"PushButtonRightEdge", idSave3, true}};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Spots, ButtonClick, ::testing::ValuesIn(clickSpots),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The procedure never sets the check, so both changes come from the box itself: the click turns it
// on, Space turns it off, and each sends one notification.
TEST_F(DialogControlsTest, CheckBoxChecksItself) {
    run([](HWND dialog) {
        click(dialog, idEnableTrails);
        EXPECT_EQ(SendDlgItemMessageA(dialog, idEnableTrails, BM_GETCHECK, 0, 0),
                  static_cast<LRESULT>(BST_CHECKED));
        QTest::keyClick(control(dialog, idEnableTrails), Qt::Key_Space);
        EXPECT_EQ(SendDlgItemMessageA(dialog, idEnableTrails, BM_GETCHECK, 0, 0),
                  static_cast<LRESULT>(BST_UNCHECKED));
        EXPECT_EQ(commandsFrom(idEnableTrails).size(), 2u);
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, NumberBoxRefusesWhatIsNotADigitAndWhatDoesNotFit) {
    run([](HWND dialog) {
        // The letter, the sign and the point are dropped one by one while the digits around them
        // are kept, which leaves 425.
        typeInto(dialog, idXDivisions, "4x-2.5");
        EXPECT_EQ(controlText(dialog, idXDivisions), "425");
        typeInto(dialog, idXDivisions, "123456789012");
        const QLineEdit* box = editBox(dialog, idXDivisions);
        const QString shown = box->text();
        // How many digits fit depends on the font and the width of the box, so the test gives
        // bounds: more than 2 and fewer than all 12.
        EXPECT_GT(shown.size(), 2);
        EXPECT_LT(shown.size(), 12);
        // Once a digit is refused the later ones are too, so what is shown is an unbroken start of
        // what was typed.
        EXPECT_TRUE(QString("123456789012").startsWith(shown));
        EXPECT_LT(box->fontMetrics().horizontalAdvance(shown), box->width());
        typeInto(dialog, idRotX0, "123456789012");
        EXPECT_GT(controlText(dialog, idRotX0).size(), shown.size()) << "a wider box takes more";
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, SetDlgItemTextNotifiesOnceEvenWhenTheTextIsTheSame) {
    run([](HWND dialog) {
        SetDlgItemTextA(dialog, idAmplitude, "12");
        SetDlgItemTextA(dialog, idAmplitude, "12");
        // Sending WM_SETTEXT directly must notify just as SetDlgItemTextA does, which makes three
        // notifications in all.
        SendDlgItemMessageA(dialog, idAmplitude, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("13"));
        const std::vector<Received> changes = commandsFrom(idAmplitude);
        ASSERT_EQ(changes.size(), 3u);
        for (const Received& change : changes) {
            EXPECT_EQ(change.code, EN_CHANGE);
        }
        EXPECT_EQ(controlText(dialog, idAmplitude), "13");
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, GetDlgItemTextCopiesWhatFitsTheBuffer) {
    run([](HWND dialog) {
        SetDlgItemTextA(dialog, idAmplitude, "12345678901");
        // Filled beforehand so that a missing terminator or a short copy would show up as leftover
        // x characters.
        char text[10] = "xxxxxxxxx";
        // Eleven characters meet a buffer of ten: nine are copied, the tenth place takes the
        // terminator, and the returned count leaves the terminator out.
        EXPECT_EQ(GetDlgItemTextA(dialog, idAmplitude, text, sizeof text), 9u);
        EXPECT_STREQ(text, "123456789");
        // No control has this id. The call returns 0 and also empties the buffer, which still held
        // the nine digits.
        EXPECT_EQ(GetDlgItemTextA(dialog, 4242, text, sizeof text), 0u);
        EXPECT_STREQ(text, "");
        EndDialog(dialog, IDOK);
    });
}

// A key on the trackbar at position 3 of 0 to 5, and the position and code it gives.
struct TrackbarKey {
    const char* name;
    Qt::Key key;
    int position;
    WORD code;
};

void PrintTo(const TrackbarKey& key, std::ostream* out) {
    *out << key.name;
}

class TrackbarKeys : public DialogControlsTest,
                     public ::testing::WithParamInterface<TrackbarKey> {};

TEST_P(TrackbarKeys, MoveAsWin32sAndNotifyAfterTheMove) {
    run([](HWND dialog) {
        // With line and page both 1, Left and PageUp each end at 2, and only the scroll code tells
        // them apart.
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETLINESIZE, 0, 1);
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPAGESIZE, 0, 1);
        QTest::keyClick(control(dialog, idPriorityTrackbar), GetParam().key);
        EXPECT_EQ(SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0),
                  GetParam().position);
        // WM_INITDIALOG is already in the record, so if the key sent nothing, the check of the
        // last message's type is the one that fails.
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().message, WM_HSCROLL);
        EXPECT_EQ(received.back().code, GetParam().code);
        EXPECT_EQ(received.back().position, GetParam().position)
            << "the position read inside WM_HSCROLL";
        EndDialog(dialog, IDOK);
    });
}

// The positions follow from the start at 3 and the range set in WM_INITDIALOG. Up lowers the
// position as Left does, whereas a QSlider left to itself raises its value on Up.
const TrackbarKey trackbarKeys[] = {
    {"Left", Qt::Key_Left, 2, TB_LINEUP},     {"Right", Qt::Key_Right, 4, TB_LINEDOWN},
    {"Up", Qt::Key_Up, 2, TB_LINEUP},         {"Down", Qt::Key_Down, 4, TB_LINEDOWN},
    {"PageUp", Qt::Key_PageUp, 2, TB_PAGEUP}, {"PageDown", Qt::Key_PageDown, 4, TB_PAGEDOWN},
    {"Home", Qt::Key_Home, 0, TB_TOP},        {"End", Qt::Key_End, 5, TB_BOTTOM},
};

INSTANTIATE_TEST_SUITE_P(Keys, TrackbarKeys, ::testing::ValuesIn(trackbarKeys),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct TrackbarPosition {
    // As wide as LPARAM, so that it can hold values beyond 32 bits.
    LPARAM asked;
    int given;
};

// The low 32 bits are read as a signed number and then clamped to 0 to 5. So 4294967295 counts as
// -1 and gives 0, 4294967298 counts as 2 and stays 2, and 7 gives 5.
TEST_F(DialogControlsTest, TrackbarSetPosClampsASigned32BitValueSilently) {
    run([](HWND dialog) {
        // Drops the WM_INITDIALOG recorded while the dialog opened, so that the record can be
        // expected empty at the end.
        received.clear();
        for (const TrackbarPosition position :
             {TrackbarPosition{7, 5}, TrackbarPosition{-1, 0},
              TrackbarPosition{static_cast<LPARAM>(4294967295u), 0},
              TrackbarPosition{static_cast<LPARAM>(4294967296 + 2), 2}, TrackbarPosition{3, 3}}) {
            SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPOS, TRUE, position.asked);
            EXPECT_EQ(SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0),
                      position.given)
                << position.asked;
        }
        EXPECT_TRUE(received.empty()) << "the program's own changes do not notify";
        EndDialog(dialog, IDOK);
    });
}

struct CancelWay {
    const char* name;
    std::function<void(HWND)> cancel;
};

void PrintTo(const CancelWay& way, std::ostream* out) {
    *out << way.name;
}

class DialogCancel : public DialogControlsTest, public ::testing::WithParamInterface<CancelWay> {};

// The result is IDOK although the user cancelled, because the IDCANCEL command by itself ends
// nothing; the EndDialog call below decides.
TEST_P(DialogCancel, SendsIdCancelAndLeavesTheEndToTheProcedure) {
    const INT_PTR result = run([](HWND dialog) {
        GetParam().cancel(dialog);
        EXPECT_EQ(commandsFrom(IDCANCEL).size(), 1u);
        // The handle's class is polymorphic, and dynamic_cast gets from it to the QWidget of the
        // same window.
        EXPECT_TRUE(dynamic_cast<QWidget*>(dialog)->isVisible());
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

// Escape goes to the control that has the focus, as it would from a keyboard, so the dialog has to
// act on a key that one of its children received.
const CancelWay cancelWays[] = {
    {"EscapeKey", [](HWND) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    {"CloseBox", [](HWND dialog) { dynamic_cast<QWidget*>(dialog)->close(); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, DialogCancel, ::testing::ValuesIn(cancelWays),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The key is typed into a number box, not on the button, so the dialog has to pass Enter on to its
// default button.
TEST_F(DialogControlsTest, EnterPressesTheDefaultButton) {
    run([](HWND dialog) {
        QTest::keyClick(control(dialog, idXDivisions), Qt::Key_Return);
        EXPECT_EQ(commandsFrom(IDOK).size(), 1u);
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, FirstTabStopHasTheFocusAndTabFollowsTheTemplate) {
    run([](HWND dialog) {
        const DialogTemplate* dialogTemplate = findDialogTemplate(MAKEINTRESOURCEA(configDialogId));
        ASSERT_NE(dialogTemplate, nullptr);
        // Runs one step past the last stop to check that Tab wraps around. With three stops the
        // indices are 0, 1, 2 and again 0.
        for (std::size_t i = 0; i <= dialogTemplate->tabOrderCount; ++i) {
            const int expected = dialogTemplate->tabOrder[i % dialogTemplate->tabOrderCount];
            ASSERT_EQ(QApplication::focusWidget(), control(dialog, expected))
                << "stop " << i << ", id " << expected;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogControlsTest, ZeroFromInitDialogGivesNoFocus) {
    // Must be set before the dialog opens, since the procedure returns it from WM_INITDIALOG.
    initResult = FALSE;
    run([](HWND dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dynamic_cast<QWidget*>(dialog))
            << "no control has it";
        // With the focus on the dialog itself, Escape must still arrive as IDCANCEL.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(commandsFrom(IDCANCEL).size(), 1u);
        EndDialog(dialog, IDOK);
    });
}

// Calls DialogBoxParamA directly because there is no modal loop here to run a drive function; a
// queued one would stay waiting for a later dialog.
TEST_F(DialogControlsTest, EndDialogDuringInitDialogReturnsWithoutShowing) {
    endInInit = true;
    ensureTestApplication();
    EXPECT_EQ(
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(configDialogId), nullptr, recordingProcedure, 0),
        endedInInit);
}

TEST_F(DialogControlsTest, NoSuchTemplateGivesMinusOne) {
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, recordingProcedure, 0), -1);
    // Not even WM_INITDIALOG was sent.
    EXPECT_TRUE(received.empty());
}

TEST_F(DialogControlsTest, InitDialogCarriesTheInitParameter) {
    ensureTestApplication();
    // Queued first, because DialogBoxParamA does not return until the dialog has ended.
    driveNextDialog([](HWND dialog) { EndDialog(dialog, IDOK); });
    const INT_PTR result = DialogBoxParamA(
        nullptr, MAKEINTRESOURCEA(configDialogId), nullptr,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                // The last argument of DialogBoxParamA arrives as lParam, while wParam names the
                // control that is to get the focus, here the OK button.
                EXPECT_EQ(lParam, 1234);
                EXPECT_EQ(reinterpret_cast<HWND>(wParam), GetDlgItem(dialog, IDOK));
            }
            return message == WM_INITDIALOG;
        },
        1234);
    EXPECT_EQ(result, IDOK);
}
} // namespace

namespace {
// The columns of a widget's picture that hold any pixel darker than the face.
std::pair<int, int> inkColumns(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    // These values let the first dark pixel set both ends. A picture without any gives the width
    // and -1, so first is then greater than last.
    int first = picture.width(), last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            // qGray runs from 0 for black to 255 for white, so pale pixels at the smoothed edges
            // of letters do not count.
            if (qGray(picture.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(DialogControlsTest, AmpersandInAStaticTextIsAMnemonicNotACharacter) {
    runDialog(
        aboutDialogId,
        [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
        [](HWND dialog) {
            SetDlgItemTextA(dialog, idVersionText, "Version 1.4");
            const std::pair<int, int> plain = inkColumns(control(dialog, idVersionText));
            SetDlgItemTextA(dialog, idVersionText, "&Version 1.4");
            const std::pair<int, int> mnemonic = inkColumns(control(dialog, idVersionText));
            SetDlgItemTextA(dialog, idVersionText, "&&Version 1.4");
            const std::pair<int, int> literal = inkColumns(control(dialog, idVersionText));
            // The underline may reach a pixel beyond the V; a drawn '&' moves the centred
            // text by half its width.
            EXPECT_LE(std::abs(mnemonic.first - plain.first), 1);
            // The underline belongs to the V at the left, so the right end must match exactly.
            EXPECT_EQ(mnemonic.second, plain.second);
            // The doubled ampersand draws one, which widens the centred text and pushes its left
            // end outwards.
            EXPECT_LE(literal.first, plain.first - 2);
            SetDlgItemTextA(dialog, idVersionText, "&Version 1.4");
            // The ampersand is left out only in drawing; reading the text gives it back.
            EXPECT_EQ(controlText(dialog, idVersionText), "&Version 1.4");
            EndDialog(dialog, IDOK);
        });
}
} // namespace
