// SPDX-License-Identifier: MIT
// The controls of a dialog template as Qt widgets that behave as Win32's: push buttons, check
// boxes, plain radio buttons, group boxes, number edit boxes, static texts and the trackbar.
#pragma once

#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialog.h"

// Creates the widget of one template control as a child of the dialog, at the template's
// place; the dialog's font is already set.
QtControl* qtCreateControl(QtDialog& dialog, const DialogControl& control, const QRect& geometry);
