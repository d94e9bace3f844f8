// SPDX-License-Identifier: MIT
// Dialog units: the stand-in font really is the one asked for, its base units are Win32's 6 x 13
// at 8 points and 96 dpi, and templates and controls come out at Win32's pixel sizes.
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "platform/dialogs/qt_dialog_units.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// Returns TRUE for WM_INITDIALOG alone and never ends the dialog, so each drive function has to.
INT_PTR initOnly(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogUnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureTestApplication();
        // The pixel sizes expected below hold at 96 dpi only. A failure here is fatal, so
        // GoogleTest skips the test's body.
        ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    }
};

TEST_F(DialogUnitsTest, SansSerifOfTheTemplatesIsLiberationSans) {
    const QFont font = qtDialogFont("MS Sans Serif", 8);
    // QFontInfo reports the font that was really matched, while QFont would only repeat what was
    // requested.
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(font).pointSize(), 8);
}

// Pixel sizes are units times 6/4 across and 13/8 down, so an error here would shift the results
// of the size and place tests below.
TEST_F(DialogUnitsTest, BaseUnitsAreWin32s) {
    const DialogBaseUnits units = qtDialogBaseUnits(qtDialogFont("MS Sans Serif", 8));
    EXPECT_EQ(units.width, 6);
    EXPECT_EQ(units.height, 13);
}

struct MulDivCase {
    int x, numerator, denominator, expected;
};

// 367 * 6 / 4 is 550.5 and gives 551, 282 * 13 / 8 is 458.25 and gives 458, and -1.5 gives -2,
// where rounding halves upwards would give -1.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
    for (const MulDivCase c :
         {MulDivCase{367, 6, 4, 551}, MulDivCase{282, 13, 8, 458}, MulDivCase{116, 13, 8, 189},
          MulDivCase{1, 6, 4, 2}, MulDivCase{-1, 6, 4, -2}, MulDivCase{10, 13, 8, 16},
          MulDivCase{0, 6, 4, 0}}) {
        EXPECT_EQ(qtMulDiv(c.x, c.numerator, c.denominator), c.expected)
            << c.x << "*" << c.numerator << "/" << c.denominator;
    }
}

struct TemplateSize {
    const char* name;
    int templateId;
    int width, height;
};

void PrintTo(const TemplateSize& size, std::ostream* out) {
    *out << size.name;
}

class DialogSize : public DialogUnitsTest, public ::testing::WithParamInterface<TemplateSize> {};

TEST_P(DialogSize, ClientAreaInPixels) {
    runDialog(GetParam().templateId, initOnly, [](HWND dialog) {
        auto* window = dynamic_cast<QWidget*>(dialog);
        // The size of a QWidget leaves out the window frame, so this compares the client area
        // alone.
        EXPECT_EQ(window->size(), QSize(GetParam().width, GetParam().height));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed-size dialog";
        EndDialog(dialog, IDOK);
    });
}

// A height of 116 units makes 188.5 pixels, so the 189 of the About dialog also depends on halves
// being rounded up.
const TemplateSize templateSizes[] = {{"Configuration", configDialogId, 551, 458},
                                      {"About", aboutDialogId, 333, 189}};

INSTANTIATE_TEST_SUITE_P(Templates, DialogSize, ::testing::ValuesIn(templateSizes),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ControlPlace {
    int id;
    QRect pixels;
};

// Left and top count from the dialog's client area. A width of 25 units makes 37.5 and so 38
// pixels, and a height of 10 units makes 16.25 and so 16, the size expected of the idXDivisions
// box.
TEST_F(DialogUnitsTest, ControlsSitWhereWin32PutsThem) {
    runDialog(configDialogId, initOnly, [](HWND dialog) {
        // x, y, width, height in units times 6/4 and 13/8, each rounded.
        for (const ControlPlace place : {ControlPlace{idXDivisions, QRect(75, 270, 38, 16)},
                                         ControlPlace{idPriorityTrackbar, QRect(405, 309, 135, 24)},
                                         ControlPlace{IDOK, QRect(458, 423, 75, 23)},
                                         ControlPlace{idModeWave3, QRect(83, 41, 68, 16)},
                                         ControlPlace{idPriorityLabel, QRect(420, 333, 113, 13)}}) {
            EXPECT_EQ(control(dialog, place.id)->geometry(), place.pixels) << place.id;
        }
        EndDialog(dialog, IDOK);
    });
}
} // namespace
