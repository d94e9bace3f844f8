// SPDX-License-Identifier: MIT
// Painting that puts the style's pieces where Win32 puts them: a group box's title on its frame
// line, a check or radio indicator shrunk into a row lower than the style's indicator, and the
// focus frame of a control whose style shows none.
#pragma once

class QAbstractButton;
class QGroupBox;
class QStyleOptionButton;
class QWidget;

// The frame's top line half the font's height below the box's top, the title on that line.
void qtPaintGroupBox(QGroupBox& box);

// Paints a check box or radio button whose style's indicator is taller than the button, with
// the indicator made as tall as the button; false, painting nothing, when the indicator fits.
bool qtPaintFittedIndicator(QAbstractButton& button, const QStyleOptionButton& option, bool radio);

// The style's focus frame around the whole widget, when the widget has the focus.
void qtPaintFocusFrame(QWidget& widget);
