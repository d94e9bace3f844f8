// SPDX-License-Identifier: MIT
// What the controls look like in the default style, read from their pictures: a group box's
// title on its frame line, the frame clear of the group's first row; check and radio
// indicators drawn whole however low their row; the trackbar's focus frame.
#include "config/control_ids.h"
#include "dialog_driver.h"
#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialog_units.h"
#include "platform/dialogs/resources.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>

namespace {
INT_PTR quietProcedure(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

void runQuietDialog(const std::function<void(HWND)>& drive) {
    ensureTestApplication();
    runDialog(configDialogId, quietProcedure, [&drive](HWND dialog) {
        drive(dialog);
        EndDialog(dialog, IDOK);
    });
}

QGroupBox* groupTitled(HWND dialog, const char* title) {
    for (QGroupBox* group : dynamic_cast<QWidget*>(dialog)->findChildren<QGroupBox*>()) {
        if (group->title() == title) {
            return group;
        }
    }
    return nullptr;
}

bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// A group and the first control of its first row.
struct Group {
    const char* title;
    int firstRowId;
};

void PrintTo(const Group& group, std::ostream* out) {
    *out << group.title;
}

class GroupBoxLook : public ::testing::TestWithParam<Group> {};

TEST_P(GroupBoxLook, TitleSitsOnTheFrameLineAboveTheFirstRow) {
    runQuietDialog([](HWND dialog) {
        QGroupBox* group = groupTitled(dialog, GetParam().title);
        ASSERT_NE(group, nullptr);
        const QImage picture = group->grab().toImage();
        const QRgb face = group->palette().color(QPalette::Window).rgb();
        // The frame's top line, away from the title and the rounded corners.
        const int x = picture.width() - 8;
        int frameTop = 0;
        while (frameTop < picture.height() && picture.pixel(x, frameTop) == face) {
            ++frameTop;
        }
        const int halfFont = qtDialogBaseUnits(group->font()).height / 2;
        EXPECT_NEAR(frameTop, halfFont, 1) << "half the font's height below the box's top";
        const QWidget* firstRow = control(dialog, GetParam().firstRowId);
        EXPECT_LT(frameTop, firstRow->y() - group->y()) << "the line passes above the first row";
        int inkAbove = 0, inkBelow = 0, inkLeft = picture.width(), inkRight = -1;
        for (int y = 0; y < 2 * halfFont + 1; ++y) {
            for (int column = 0; column < picture.width(); ++column) {
                if (isInk(picture.pixel(column, y))) {
                    (y < frameTop ? inkAbove : inkBelow) += 1;
                    inkLeft = std::min(inkLeft, column);
                    inkRight = std::max(inkRight, column);
                }
            }
        }
        EXPECT_GT(inkAbove, 0) << "the title reaches above the line";
        EXPECT_GT(inkBelow, 0) << "and below it";
        // The title interrupts the line: the face just beside its first and last letters, and
        // hardly a pixel of the line's colour between them.
        const auto faceNear = [&](int from, int step) {
            for (int column = from; column != from + 3 * step; column += step) {
                if (column >= 0 && column < picture.width() &&
                    picture.pixel(column, frameTop) == face) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(faceNear(inkLeft - 1, -1));
        EXPECT_TRUE(faceNear(inkRight + 1, 1));
        const QRgb line = picture.pixel(x, frameTop);
        int lineColumns = 0;
        for (int column = inkLeft; column <= inkRight; ++column) {
            lineColumns += picture.pixel(column, frameTop) == line ? 1 : 0;
        }
        EXPECT_LT(4 * lineColumns, inkRight - inkLeft + 1);
    });
}

const Group groups[] = {
    {"View Mode", idModeExplode}, {"Height", idHeight128}, {"Explode Options", idEnableTrails}};

INSTANTIATE_TEST_SUITE_P(Groups, GroupBoxLook, ::testing::ValuesIn(groups),
                         [](const auto& testCase) {
                             std::string name = testCase.param.title;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// The bounding box of the pixels, left of the text, that differ from the face.
QRect indicatorPixels(QAbstractButton* button) {
    const QImage picture = button->grab().toImage();
    const QRgb face = button->palette().color(QPalette::Window).rgb();
    const int columns =
        std::min(picture.width(),
                 button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) + 1);
    QRect found;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < columns; ++x) {
            if (picture.pixel(x, y) != face) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

TEST(CheckAndRadioLook, EveryIndicatorIsDrawnWhole) {
    runQuietDialog([](HWND dialog) {
        const DialogTemplate* dialogTemplate = findDialogTemplate(MAKEINTRESOURCEA(configDialogId));
        ASSERT_NE(dialogTemplate, nullptr);
        int checked = 0;
        for (std::size_t i = 0; i < dialogTemplate->controlCount; ++i) {
            const DialogControl& item = dialogTemplate->controls[i];
            const DWORD kind = item.style & BS_TYPEMASK;
            if (item.controlClass != ControlClass::Button ||
                (kind != BS_AUTOCHECKBOX && kind != BS_RADIOBUTTON)) {
                continue;
            }
            QAbstractButton* box = button(dialog, item.id);
            const QRect indicator = indicatorPixels(box);
            ASSERT_FALSE(indicator.isEmpty()) << item.text;
            EXPECT_EQ(indicator.height(), indicator.width()) << item.text << " is not cut off";
            EXPECT_LT(indicator.bottom(), box->height()) << item.text;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    });
}

// How many pixels of the trackbar's outermost ring, along its left quarter away from the thumb
// at the right end, are not the face: a frame around the control.
int framePixels(QSlider* slider) {
    const QImage picture = slider->grab().toImage();
    const QRgb face = slider->palette().color(QPalette::Window).rgb();
    int count = 0;
    for (int x = 0; x < picture.width() / 4; ++x) {
        count += picture.pixel(x, 0) != face ? 1 : 0;
        count += picture.pixel(x, picture.height() - 1) != face ? 1 : 0;
    }
    for (int y = 0; y < picture.height(); ++y) {
        count += picture.pixel(0, y) != face ? 1 : 0;
    }
    return count;
}

TEST(TrackbarLook, AFocusFrameShowsWhenItHasTheFocus) {
    runQuietDialog([](HWND dialog) {
        QSlider* slider = trackbar(dialog, idPriorityTrackbar);
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 5));
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPOS, TRUE, 5);
        ASSERT_FALSE(slider->hasFocus());
        EXPECT_EQ(framePixels(slider), 0);
        // The keyboard takes the focus to the trackbar: OK, Cancel, About, the trackbar.
        for (int stop = 0; stop < 3; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(slider->hasFocus());
        const int ring = slider->width() / 4 * 2 + slider->height();
        EXPECT_GT(2 * framePixels(slider), ring) << "a frame along the edges";
    });
}
} // namespace
