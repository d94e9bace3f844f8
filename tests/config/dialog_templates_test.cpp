// SPDX-License-Identifier: MIT
// The configuration dialog 2003 and the About box 2004 as the user meets them: every realised
// widget held against the two dialogs' tables, row by row (kind, id, text, place and size in
// dialog units, alignment, tab stop, default button, click notification), in both directions:
// each row has its widget and each widget its row.
#include "config/about_addresses.h"
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "platform/dialogs/qt_dialog.h"
#include "platform/dialogs/qt_dialog_units.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QValidator>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Opens each of the two dialogs, turns every direct child widget into a Row and compares it with
// the expected tables as text. The path runs from templateCases through runDialog and realisedRow
// to describe, whose string is both the comparison key and the failure message. Whatever a widget
// shows that the tables have no column for is added to its text as a note, so that it matches no
// row. The list in commands is shared: recordCommands fills it while realisedRow clicks a label
// and reads it straight afterwards.
enum class Kind { group, radio, check, edit, label, link, trackbar, button, defaultButton };
enum class Align { none, left, centre, right };

// The wording is part of the comparison key in describe, so two kinds with the same name could
// stand in for each other unnoticed. With no default case, a compiler can warn about a Kind left
// out here.
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::group:
        return "group box";
    case Kind::radio:
        return "plain radio button";
    case Kind::check:
        return "check box";
    case Kind::edit:
        return "number box";
    case Kind::label:
        return "label";
    case Kind::link:
        return "notifying label";
    case Kind::trackbar:
        return "trackbar";
    case Kind::button:
        return "push button";
    case Kind::defaultButton:
        return "default push button";
    }
    return "?";
}

// Each name brings its own leading space, because describe puts it straight after the kind;
// Align::none adds nothing at all.
const char* alignName(Align align) {
    switch (align) {
    case Align::none:
        return "";
    case Align::left:
        return " left";
    case Align::centre:
        return " centred";
    case Align::right:
        return " right";
    }
    return "?";
}

// One control as the tables write it, with place and size in dialog units, not pixels.
struct Row {
    Kind kind;
    int id;
    std::string text;
    int x, y, width, height;
    // Stays none except for labels and links: realisedRow measures alignment for those two only,
    // so a row of another kind with an alignment would match no widget.
    Align align = Align::none;
};

// Push buttons, check boxes, number boxes and the trackbar take tab stops; nothing else does.
bool takesTabStop(Kind kind) {
    return kind == Kind::check || kind == Kind::edit || kind == Kind::trackbar ||
           kind == Kind::button || kind == Kind::defaultButton;
}

// Two rows are equal when these strings are equal. For example radio(1060, "Explode", 10, 15)
// becomes: plain radio button id 1060 "Explode" at 10,15 size 45x10. The tab stop follows from the
// kind, so realisedRow has to note a widget that departs from it.
std::string describe(const Row& row) {
    std::ostringstream out;
    out << kindName(row.kind) << alignName(row.align) << " id " << row.id << " \"" << row.text
        << "\" at " << row.x << "," << row.y << " size " << row.width << "x" << row.height
        << (takesTabStop(row.kind) ? " tab stop" : "");
    return out.str();
}

// Group boxes share IDC_STATIC, so only text, place and size tell one from another.
Row group(const char* text, int x, int y, int width, int height) {
    return {Kind::group, IDC_STATIC, text, x, y, width, height};
}
Row radio(int id, const char* text, int x, int y) {
    return {Kind::radio, id, text, x, y, 45, 10};
}
Row check(int id, const char* text, int x, int y, int width, int height) {
    return {Kind::check, id, text, x, y, width, height};
}
// The empty text is an expectation too: a box that already shows a number matches no row.
Row edit(int id, int x, int y, int width) {
    return {Kind::edit, id, "", x, y, width, 10};
}
Row label(const char* text, int x, int y, int width = 40, int height = 8) {
    return {Kind::label, IDC_STATIC, text, x, y, width, height, Align::left};
}
// For ordinary push buttons only. OK is written out in the tables because it needs
// Kind::defaultButton.
Row button(int id, const char* text, int x, int y, int width = 45) {
    return {Kind::button, id, text, x, y, width, 14};
}
// Takes the kind as a parameter because the About box centres both plain labels and those that
// notify.
Row centred(Kind kind, int id, const char* text, int x, int y, int width, int height) {
    return {kind, id, text, x, y, width, height, Align::centre};
}

// The order of the rows is free, as each one is searched for among all the widgets. The texts are
// those of a dialog whose procedure fills nothing in, hence the empty number boxes and the "#" of
// label 1028.
const std::vector<Row> configRows = {
    group("View Mode", 5, 5, 135, 35),
    radio(1060, "Explode", 10, 15),
    radio(1061, "Wave1", 10, 25),
    radio(1062, "Wave2", 55, 15),
    radio(1063, "Wave3", 55, 25),
    group("Texturing Options", 5, 45, 135, 100),
    check(1041, "Linear Filtering", 15, 60, 65, 10),
    group("Width", 10, 74, 60, 65),
    radio(1049, "128", 15, 85),
    radio(1051, "256", 15, 95),
    radio(1050, "512", 15, 105),
    radio(1052, "1024", 15, 115),
    radio(1054, "2048", 15, 125),
    group("Height", 75, 74, 60, 65),
    radio(1055, "128", 81, 84),
    radio(1057, "256", 81, 94),
    radio(1056, "512", 81, 104),
    radio(1058, "1024", 81, 114),
    radio(1059, "2048", 81, 124),
    group("Wave Options", 150, 5, 80, 140),
    label("Amplitude", 160, 20),
    edit(1042, 200, 20, 25),
    label("Freq1", 160, 35),
    edit(1043, 200, 35, 25),
    label("Freq2", 160, 50),
    edit(1044, 200, 50, 25),
    label("OffsetX", 160, 65),
    edit(1045, 200, 65, 25),
    label("OffsetY", 160, 80),
    edit(1046, 200, 80, 25),
    label("SizeX", 160, 95),
    edit(1047, 200, 95, 25),
    label("SizeY", 160, 110),
    edit(1048, 200, 110, 25),
    check(1080, "Smooth Shading", 155, 125, 70, 10),
    group("General Options", 5, 150, 75, 45),
    label("X Divisions", 10, 166),
    edit(1039, 50, 166, 25),
    label("Y Divisions", 10, 180),
    edit(1040, 50, 180, 25),
    group("Explode Options", 5, 205, 75, 45),
    check(1029, "Enable Trails", 15, 220, 60, 8),
    label("Children", 15, 235, 30, 8),
    edit(1071, 45, 235, 25),
    group("Movement Options", 90, 150, 140, 100),
    check(1038, "Enable Movement", 100, 166, 80, 10),
    label("Amplitude", 140, 180, 40, 10),
    label("Time", 185, 180, 40, 10),
    label("RotationX", 95, 191),
    edit(1031, 140, 191, 40),
    edit(1030, 185, 191, 40),
    label("RotationY", 95, 206),
    edit(1033, 140, 206, 40),
    edit(1032, 185, 206, 40),
    label("RotationZ", 95, 220),
    edit(1035, 140, 220, 40),
    edit(1034, 185, 220, 40),
    label("Zoom", 95, 235),
    edit(1037, 140, 235, 40),
    edit(1036, 185, 235, 40),
    {Kind::trackbar, 1015, "", 270, 190, 90, 15},
    label("Thread priority", 240, 190, 25, 20),
    {Kind::label, 1028, "#", 280, 205, 75, 8, Align::right},
    group("Presets", 240, 5, 55, 175),
    button(1025, "Explode1", 245, 20),
    button(1026, "Explode2", 245, 40),
    button(1072, "Explode3", 245, 60),
    button(1064, "Explode4", 245, 80),
    button(1065, "Wave1", 245, 100),
    button(1066, "Wave2", 245, 120),
    button(1067, "Wave3", 245, 140),
    button(1068, "Wave4", 245, 160),
    group("User Presets", 305, 5, 55, 175),
    button(1079, "Save 1", 310, 20),
    button(1069, "Recall 1", 310, 40),
    button(1070, "Save 2", 310, 60),
    button(1073, "Recall 2", 310, 80),
    button(1074, "Save 3", 310, 100),
    button(1075, "Recall 3", 310, 120),
    button(1076, "Save 4", 310, 140),
    button(1077, "Recall 4", 310, 160),
    button(1024, "Defaults", 11, 260, 50),
    button(1016, "About", 109, 260, 50),
    button(2, "Cancel", 207, 260, 50),
    {Kind::defaultButton, 1, "OK", 305, 260, 50, 14},
};

// An id alone does not make a link: 1084 and 1085 have ids of their own but must still come out as
// plain labels when clicked, while 1019 and 1020 must answer with their id.
const std::vector<Row> aboutRows = {
    centred(Kind::label, IDC_STATIC, "Quorvane 3D OpenGL Screen Saver", 20, 10, 180, 10),
    centred(Kind::label, 1084, aboutCreditLine, 75, 25, 70, 8),
    centred(Kind::link, 1019, aboutMailAddress, 50, 40, 120, 8),
    centred(Kind::link, 1020, aboutWebAddress, 10, 50, 195, 8),
    centred(Kind::label, 1085, "Version 1.4", 85, 65, 45, 8),
    {Kind::defaultButton, 1, "OK", 85, 90, 50, 14},
};

// The ids of the commands the dialog was sent, for the labels that notify.
std::vector<int> commands;

// Stands in for the program's own dialog procedure, so the controls keep the state the template
// gives them and a click has no effect beyond its entry in commands.
INT_PTR recordCommands(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        // The cast restores the sign of a negative id: -1 travels in the low word as 65535 and has
        // to become -1 again to equal control.id().
        commands.push_back(static_cast<short>(LOWORD(wParam)));
    }
    return message == WM_INITDIALOG;
}

// Where a short text sits in a label: its ink against the label's width.
Align labelAlignment(QtControl& label) {
    const QString text = label.controlText();
    // A single narrow letter leaves room on both sides, where a text as wide as the label would
    // look the same under every alignment. The label's own text is put back once the picture is
    // taken.
    label.setControlText("x");
    const QImage picture = label.widget()->grab().toImage();
    label.setControlText(text);
    // Both start outside the picture, so the first ink pixel replaces both, and last stays -1 when
    // there is no ink.
    int first = picture.width(), last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            // Counts the dark half of the grey scale as ink, which presumes dark text on a light
            // ground and leaves out the pale edges of smoothed letters.
            if (qGray(picture.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // Twice the middle of the ink, compared with the full width to avoid halves. In a label 100
    // pixels wide, ink from 47 to 52 gives 99 and is centred, 2 to 7 gives 9 and is left, 92 to 97
    // gives 189 and is right.
    const int middle = first + last;
    const int width = picture.width();
    // Has to come before the centre test: without ink the sum is width - 1, which would pass as
    // centred.
    if (last < 0) {
        return Align::none;
    }
    // As the sum is doubled, 4 here allows the ink to be two pixels off the centre.
    if (std::abs(middle - width) <= 4) {
        return Align::centre;
    }
    return middle < width ? Align::left : Align::right;
}

// A number box takes digits only and no more than fit its width, inside a border.
bool isNumberBox(QLineEdit& box) {
    // Named variables because validate takes its text and cursor by reference. Both inputs must be
    // Invalid, not Intermediate, since a line edit still accepts Intermediate text while the user
    // types.
    QString letter = "1a", wide = QString(40, '1');
    int cursor = 0;
    return box.hasFrame() && box.validator() != nullptr &&
           box.validator()->validate(letter, cursor) == QValidator::Invalid &&
           box.validator()->validate(wide, cursor) == QValidator::Invalid;
}

// What a realised control shows, written as a row of the table.
Row realisedRow(QtControl& control, const DialogBaseUnits& units) {
    QWidget* widget = control.widget();
    // The kind and the zeros are placeholders, replaced below once the widget's class and geometry
    // are known.
    Row row{Kind::label, control.id(), control.controlText().toStdString(), 0, 0, 0, 0};
    // What the widget shows beyond its row: a note that no row of the tables has.
    std::string notes;
    if (auto* push = dynamic_cast<QPushButton*>(widget)) {
        row.kind = push->isDefault() ? Kind::defaultButton : Kind::button;
    } else if (auto* radioButton = dynamic_cast<QRadioButton*>(widget)) {
        row.kind = Kind::radio;
        // Qt's radio buttons are auto-exclusive unless told otherwise and then check themselves on
        // a click. A plain one leaves that to the dialog procedure.
        notes += radioButton->autoExclusive() ? " (checks itself)" : "";
    } else if (dynamic_cast<QCheckBox*>(widget) != nullptr) {
        row.kind = Kind::check;
    } else if (dynamic_cast<QGroupBox*>(widget) != nullptr) {
        row.kind = Kind::group;
    } else if (auto* box = dynamic_cast<QLineEdit*>(widget)) {
        row.kind = Kind::edit;
        notes += isNumberBox(*box) ? "" : " (takes letters, or more than fits)";
    } else if (auto* slider = dynamic_cast<QSlider*>(widget)) {
        row.kind = Kind::trackbar;
        notes += slider->tickPosition() == QSlider::NoTicks ? "" : " (tick marks)";
    } else {
        // Clears what earlier labels left, so that only this click counts. The list is read right
        // after the click, so the command has to be sent during it and not queued.
        commands.clear();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        // Exactly one command with the label's own id makes a link; no command, a second one or
        // another id leaves it a label.
        const bool notifies = commands == std::vector<int>{control.id()};
        row.kind = notifies ? Kind::link : Kind::label;
        row.align = labelAlignment(control);
    }
    const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) != 0;
    // Noted only where the widget differs from its kind, as describe already writes the usual tab
    // stop for both sides.
    if (tabStop != takesTabStop(row.kind)) {
        notes += tabStop ? " (tab stop)" : " (no tab stop)";
    }
    notes += widget->isVisible() ? "" : " (hidden)";
    const QRect pixels = widget->geometry();
    // The base width spans 4 horizontal units and the base height 8 vertical ones: with a base
    // width of 6, 15 pixels are 15 * 4 / 6 = 10 units.
    row.x = qtMulDiv(pixels.x(), 4, units.width);
    row.y = qtMulDiv(pixels.y(), 8, units.height);
    row.width = qtMulDiv(pixels.width(), 4, units.width);
    row.height = qtMulDiv(pixels.height(), 8, units.height);
    // Converting back exposes what rounding hides. With a base width of 8 a unit is two pixels, so
    // x = 21 becomes 10 or 11 units and returns as 20 or 22, never 21.
    if (qtDialogRect(units, row.x, row.y, row.width, row.height) != pixels) {
        notes += " (off the dialog-unit grid)";
    }
    row.text += notes;
    return row;
}

// One dialog and its expected table. The rows are pointed to, not copied, so the table must
// outlive the tests, as the namespace-scope vectors do.
struct TemplateCase {
    const char* name;
    int id;
    const char* caption;
    int width, height;
    const std::vector<Row>* rows;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const TemplateCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class RealisedTemplate : public ::testing::TestWithParam<TemplateCase> {
  protected:
    // Widgets need a running QApplication, so it has to exist before a test body opens a dialog.
    void SetUp() override { ensureTestApplication(); }
};

TEST_P(RealisedTemplate, EveryWidgetIsARowOfItsTableAndEveryRowAWidget) {
    runDialog(GetParam().id, recordCommands, [](HWND handle) {
        auto* dialog = dynamic_cast<QtDialog*>(handle);
        ASSERT_NE(dialog, nullptr);
        const DialogBaseUnits units = qtDialogBaseUnits(dialog->font());
        EXPECT_EQ(dialog->windowTitle().toStdString(), GetParam().caption);
        EXPECT_EQ(dialog->size(),
                  qtDialogRect(units, 0, 0, GetParam().width, GetParam().height).size());

        std::vector<std::string> unexpected;
        // Direct children only, so a control parented to a group box would be reported as missing:
        // the template makes them all siblings.
        for (QWidget* widget : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* control = dynamic_cast<QtControl*>(widget);
            ASSERT_NE(control, nullptr) << "a widget that is no control";
            unexpected.push_back(describe(realisedRow(*control, units)));
        }
        std::vector<std::string> missing;
        for (const Row& row : *GetParam().rows) {
            const auto found = std::find(unexpected.begin(), unexpected.end(), describe(row));
            if (found != unexpected.end()) {
                // Each row uses up one widget, so two equal rows would need two widgets, and what
                // is left at the end has no row.
                unexpected.erase(found);
            } else {
                missing.push_back(describe(row));
            }
        }
        for (const std::string& row : missing) {
            ADD_FAILURE() << "no widget for the row: " << row;
        }
        for (const std::string& row : unexpected) {
            ADD_FAILURE() << "a widget of no row: " << row;
        }
        EndDialog(handle, IDOK);
    });
}

const TemplateCase templateCases[] = {
    {"Configuration", configDialogId, "Quorvane Configuration", 367, 282, &configRows},
    {"About", aboutDialogId, "About Quorvane", 222, 116, &aboutRows},
};

INSTANTIATE_TEST_SUITE_P(Templates, RealisedTemplate, ::testing::ValuesIn(templateCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
