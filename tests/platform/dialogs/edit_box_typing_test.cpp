// SPDX-License-Identifier: MIT
// A number box keeps its rules for what the user types or pastes whatever text the program put
// into it, a negative number or one wider than the box, and shows the start of such a text.
#include "config/control_ids.h"
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>

namespace {
INT_PTR quietProcedure(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

void runQuietDialog(const std::function<void(HWND)>& drive) {
    runDialog(configDialogId, quietProcedure, [&drive](HWND dialog) {
        drive(dialog);
        EndDialog(dialog, IDOK);
    });
}

// The box with the focus and the caret at the end of its text, or at its start.
QLineEdit* focusedBox(HWND dialog, int id, bool atEnd) {
    QLineEdit* box = editBox(dialog, id);
    box->setFocus();
    QTest::keyClick(box, atEnd ? Qt::Key_End : Qt::Key_Home);
    return box;
}

void paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

// A text the program set, what the user then types or pastes at the end or at the start of
// it, and the text the box holds afterwards.
struct Typing {
    const char* name;
    int id;
    const char* set;
    bool atEnd;
    const char* typed; // typed key by key, or pasted when pasted is set
    bool pasted;
    const char* shown;
};

void PrintTo(const Typing& typing, std::ostream* out) {
    *out << typing.name;
}

class EditBoxTyping : public ::testing::TestWithParam<Typing> {
  protected:
    void SetUp() override { ensureTestApplication(); }
};

TEST_P(EditBoxTyping, FollowsTheRulesWhateverTheBoxHolds) {
    const Typing& typing = GetParam();
    runQuietDialog([&typing](HWND dialog) {
        SetDlgItemTextA(dialog, typing.id, typing.set);
        ASSERT_EQ(controlText(dialog, typing.id), typing.set) << "the program's text is shown";
        QLineEdit* box = focusedBox(dialog, typing.id, typing.atEnd);
        if (typing.pasted) {
            paste(box, typing.typed);
        } else {
            QTest::keyClicks(box, typing.typed);
        }
        EXPECT_EQ(box->text(), typing.shown);
    });
}

const Typing typings[] = {
    {"LettersAndSignsAfterANegativeNumber", idRotZ0, "-10", true, "-15x y", false, "-1015"},
    {"LettersAndSignsBeforeANegativeNumber", idRotZ0, "-10", false, "x-2+", false, "2-10"},
    {"DigitsPastedAfterANegativeNumber", idRotZ0, "-10", true, "42", true, "-1042"},
    {"PasteWithALetterIntoANegativeNumber", idRotZ0, "-10", true, "4x2", true, "-10"},
    {"DigitAfterAWideNumber", idXDivisions, "-2147483648", true, "7", false, "-2147483648"},
    {"DigitBeforeAWideNumber", idXDivisions, "-2147483648", false, "7", false, "-2147483648"},
    {"DigitsPastedIntoAWideNumber", idXDivisions, "-2147483648", true, "12", true, "-2147483648"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditBoxTyping, ::testing::ValuesIn(typings),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EditBoxTyping, AWideNumberTakesDeletionsAndThenOnlyWhatFits) {
    runQuietDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, idXDivisions, "-2147483648");
        QLineEdit* box = focusedBox(dialog, idXDivisions, true);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "-214748364");
        QTest::keyClicks(box, "5");
        EXPECT_EQ(box->text(), "-214748364") << "still too wide for another character";
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "3x");
        EXPECT_EQ(box->text(), "3") << "a selection replaced by a digit that fits";
        QTest::keyClicks(box, "-");
        EXPECT_EQ(box->text(), "3");
    });
}

TEST_F(EditBoxTyping, UndoReturnsToTheProgramsTextAndTheRulesStillHold) {
    runQuietDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, idRotZ0, "-10");
        QLineEdit* box = focusedBox(dialog, idRotZ0, true);
        QTest::keyClicks(box, "5");
        QTest::keySequence(box, QKeySequence::Undo);
        EXPECT_EQ(box->text(), "-10");
        QTest::keyClicks(box, "x-7");
        EXPECT_EQ(box->text(), "-107");
    });
}

// The columns [0, width) of the box's picture.
QImage leftPart(QLineEdit* box, int width) {
    return box->grab().toImage().copy(0, 0, width, box->height());
}

TEST_F(EditBoxTyping, ANumberWiderThanTheBoxShowsItsStart) {
    runQuietDialog([](HWND dialog) {
        QLineEdit* box = editBox(dialog, idXDivisions);
        ASSERT_GT(box->fontMetrics().horizontalAdvance("-2147483648"), box->width());
        const int startWidth = box->fontMetrics().horizontalAdvance("-21");
        SetDlgItemTextA(dialog, idXDivisions, "-21");
        const QImage start = leftPart(box, startWidth);
        SetDlgItemTextA(dialog, idXDivisions, "-2147483648");
        EXPECT_EQ(leftPart(box, startWidth), start) << "the box shows \"-21\" on its left";
    });
}
} // namespace
