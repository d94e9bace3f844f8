// SPDX-License-Identifier: MIT
// SetTextColor, SetBkColor, GetSysColor and GetSysColorBrush for the colours of a static
// control being painted; the system colours are the Qt style palette's.
#include "platform/dialogs/control_colours.h"

#include "platform/dialogs/qt_control_colours.h"

#include <QGuiApplication>
#include <QPalette>

struct PlatformBrush {
    int systemColour;
};

namespace {
PlatformBrush systemBrushes[] = {{COLOR_WINDOWTEXT}, {COLOR_BTNFACE}};

// The record of the control that is being painted, null between paints.
StaticColours* paintingColours = nullptr;

StaticColours* coloursOf(HDC deviceContext) {
    if (paintingColours == nullptr || deviceContext != reinterpret_cast<HDC>(paintingColours)) {
        return nullptr;
    }
    return paintingColours;
}

// Sets one colour of the control being painted; the colour it had, or CLR_INVALID when
// deviceContext is not that control's.
COLORREF replaceColour(HDC deviceContext, COLORREF StaticColours::*field, COLORREF colour) {
    StaticColours* colours = coloursOf(deviceContext);
    if (colours == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = colours->*field;
    colours->*field = colour;
    return previous;
}

COLORREF colourRef(const QColor& colour) {
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
               static_cast<BYTE>(colour.blue()));
}
} // namespace

HDC qtBeginStaticColours(StaticColours& colours) {
    paintingColours = &colours;
    return reinterpret_cast<HDC>(&colours);
}

void qtEndStaticColours() {
    paintingColours = nullptr;
}

COLORREF SetTextColor(HDC deviceContext, COLORREF colour) {
    return replaceColour(deviceContext, &StaticColours::text, colour);
}

COLORREF SetBkColor(HDC deviceContext, COLORREF colour) {
    return replaceColour(deviceContext, &StaticColours::background, colour);
}

COLORREF GetSysColor(int index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOWTEXT:
        return colourRef(palette.color(QPalette::WindowText));
    case COLOR_BTNFACE:
        return colourRef(palette.color(QPalette::Window));
    case COLOR_HOTLIGHT:
        return colourRef(palette.color(QPalette::Link));
    default:
        return 0;
    }
}

HBRUSH GetSysColorBrush(int index) {
    for (PlatformBrush& brush : systemBrushes) {
        if (brush.systemColour == index) {
            return &brush;
        }
    }
    return nullptr;
}

COLORREF qtBrushColour(HBRUSH brush) {
    return GetSysColor(brush->systemColour);
}

QColor qtColour(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
