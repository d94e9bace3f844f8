// SPDX-License-Identifier: MIT
// Dialog units as Win32 measures them: the dialog font's average character width and height
// are the base units; a horizontal unit is a quarter of the width, a vertical one an eighth of
// the height. The template's font is stood in for by a metric-compatible font of Debian.
#pragma once

#include <QFont>
#include <QRect>

struct DialogBaseUnits {
    int width;  // pixels per 4 horizontal dialog units
    int height; // pixels per 8 vertical dialog units
};

// The font for a template's face and point size: the face itself when it is installed, else a
// font with the same metrics (MS Sans Serif and Arial have Liberation Sans and Arimo), else
// the toolkit's sans-serif.
QFont qtDialogFont(const char* face, int pointSize);

// The average width of the 52 Latin letters, rounded as Win32 rounds it, and the font's
// ascent plus descent rounded up.
DialogBaseUnits qtDialogBaseUnits(const QFont& font);

// x * numerator / denominator rounded to the nearest integer, halves away from zero.
int qtMulDiv(int x, int numerator, int denominator);

// A rectangle in dialog units converted to pixels.
QRect qtDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);
