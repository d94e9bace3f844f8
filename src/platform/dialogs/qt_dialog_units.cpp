// SPDX-License-Identifier: MIT
// Dialog units to pixels, from the dialog font's base units, as Win32 converts them.
#include "platform/dialogs/qt_dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <cstring>

namespace {
struct FontStandIn {
    const char* face;
    const char* standIns[2];
};

// Fonts with the metrics of the Windows faces that templates name.
constexpr FontStandIn fontStandIns[] = {
    {"MS Sans Serif", {"Liberation Sans", "Arimo"}},
    {"MS Shell Dlg", {"Liberation Sans", "Arimo"}},
};

constexpr const char* averageWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int averageWidthSampleLength = 52;

bool installedAs(const QFont& font, const char* family) {
    return QFontInfo(font).family().compare(QString::fromLatin1(family), Qt::CaseInsensitive) == 0;
}
} // namespace

QFont qtDialogFont(const char* face, int pointSize) {
    QFont font(QString::fromLatin1(face), pointSize);
    if (installedAs(font, face)) {
        return font;
    }
    for (const FontStandIn& standIn : fontStandIns) {
        if (std::strcmp(standIn.face, face) != 0) {
            continue;
        }
        for (const char* family : standIn.standIns) {
            QFont candidate(QString::fromLatin1(family), pointSize);
            if (installedAs(candidate, family)) {
                return candidate;
            }
        }
    }
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits qtDialogBaseUnits(const QFont& font) {
    const int sampleWidth =
        QFontMetrics(font).horizontalAdvance(QString::fromLatin1(averageWidthSample));
    const QFontMetricsF metrics(font);
    // Qt's own height() rounds ascent and descent separately; Win32's tmHeight does not lose
    // the fractions, so the sum is rounded up as a whole.
    const int height = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    return {(sampleWidth / (averageWidthSampleLength / 2) + 1) / 2, height};
}

int qtMulDiv(int x, int numerator, int denominator) {
    const long long product = static_cast<long long>(x) * numerator;
    const long long half = denominator / 2;
    const long long rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

QRect qtDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return QRect(qtMulDiv(x, units.width, 4), qtMulDiv(y, units.height, 8),
                 qtMulDiv(width, units.width, 4), qtMulDiv(height, units.height, 8));
}
