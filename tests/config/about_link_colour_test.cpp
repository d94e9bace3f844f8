// SPDX-License-Identifier: MIT
// The About box's links stay blue on a light face and take the palette's link colour on a dark
// one (a dark theme), where pure blue could hardly be read.
#include "config/about_dialog.h"
#include "config/control_ids.h"
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace {
// Draws the About box under a light and a dark application palette and judges the link colour from
// the grabbed pixels. The fixture swaps the application-wide palette before the box is created and
// puts it back afterwards. This link colour is installed in both themes, so the light case also
// shows that the box does not use it there.
const QColor themeLink(0x8a, 0xb4, 0xf8);

// face and text go into the palette; linkShown is only the expected result.
struct Theme {
    const char* name;
    QColor face, text;
    QColor linkShown;
};

void PrintTo(const Theme& theme, std::ostream* out) {
    *out << theme.name;
}

// Sums the channel differences, from 0 to 765, and ignores alpha. Pure blue and themeLink are 138
// + 180 + 7 = 325 apart, far beyond the tolerance of 24 used below.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The pixel of the area that stands out most from the face: the middle of a letter's stroke.
QColor strongestInk(const QImage& picture, const QRect& area, const QColor& face) {
    // Starting from the face gives distance 0, so an area without ink returns the face and fails
    // the colour check.
    QColor strongest = face;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (distance(pixel, face) > distance(strongest, face)) {
                strongest = pixel;
            }
        }
    }
    return strongest;
}

class AboutLinkColour : public ::testing::TestWithParam<Theme> {
  protected:
    void SetUp() override {
        // The application has to exist before its palette is read and replaced.
        ensureTestApplication();
        saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Window, GetParam().face);
        palette.setColor(QPalette::WindowText, GetParam().text);
        palette.setColor(QPalette::Link, themeLink);
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(saved); }

    QPalette saved;
};

TEST_P(AboutLinkColour, LinksAreReadableOnTheFace) {
    runDialog(aboutDialogId, aboutDialogProc, [](HWND about) {
        auto* box = dynamic_cast<QWidget*>(about);
        const QImage picture = box->grab().toImage();
        for (const int id : {idMailLink, idWebLink}) {
            const QRect area = control(about, id)->geometry();
            EXPECT_EQ(picture.pixelColor(area.topLeft()), GetParam().face) << id;
            const QColor ink = strongestInk(picture, area, GetParam().face);
            // Smoothed strokes may fall a little short of the full colour, so a small distance is
            // allowed.
            EXPECT_LT(distance(ink, GetParam().linkShown), 24)
                << id << ": " << ink.name().toStdString();
        }
        EndDialog(about, IDOK);
    });
}

const Theme themes[] = {
    {"LightFaceKeepsBlue", QColor(0xef, 0xef, 0xef), Qt::black, QColor(0, 0, 255)},
    {"DarkFaceTakesThePalettesLink", QColor(0x35, 0x35, 0x35), Qt::white, themeLink},
};

INSTANTIATE_TEST_SUITE_P(Themes, AboutLinkColour, ::testing::ValuesIn(themes),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
