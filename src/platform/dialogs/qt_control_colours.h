// SPDX-License-Identifier: MIT
// How a static control asks its dialog for its colours while it paints: the device context of
// WM_CTLCOLORSTATIC stands for a StaticColours record that SetTextColor and SetBkColor fill.
#pragma once

#include "platform/dialogs/control_colours.h"

#include <QColor>

struct StaticColours {
    COLORREF text = CLR_INVALID;       // CLR_INVALID: the style's text colour
    COLORREF background = CLR_INVALID; // CLR_INVALID: the brush's colour, if any
};

// Makes colours the record that deviceContext stands for until qtEndStaticColours.
HDC qtBeginStaticColours(StaticColours& colours);
void qtEndStaticColours();

// The colour of a brush from GetSysColorBrush.
COLORREF qtBrushColour(HBRUSH brush);

QColor qtColour(COLORREF colour);
