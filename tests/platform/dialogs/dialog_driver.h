// SPDX-License-Identifier: MIT
// Runs a dialog of the program's templates modally, the way the program does, and drives it
// from inside its modal loop with the real widgets (QTest clicks and keys).
#pragma once

#include "platform/dialogs/dialogs.h"

#include <QApplication>
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QMessageBox;
class QSlider;
class QWidget;

// The QApplication the dialogs run in, on Qt's offscreen platform unless the caller chose one.
void ensureTestApplication();

// The result DialogBoxParamA returns when drive left the dialog open and the driver ended it.
constexpr INT_PTR dialogLeftOpen = -2;

// Opens the template with the procedure and calls drive with the open dialog's handle; when
// drive returns and the dialog is still open, it is ended with dialogLeftOpen. Returns the
// result of DialogBoxParamA.
INT_PTR runDialog(int templateId, DLGPROC procedure, const std::function<void(HWND)>& drive,
                  HWND owner = nullptr);

// Makes drive run on the next dialog that opens, from inside its modal loop (for a dialog that
// the driven one opens), ending it with dialogLeftOpen if drive leaves it open.
void driveNextDialog(const std::function<void(HWND)>& drive);

// Makes drive run on the next message box that opens, from inside its modal loop; the box is
// then closed with its OK button if drive left it open. Fails the test when none opens.
void driveNextMessageBox(const std::function<void(QMessageBox& box)>& drive);

QWidget* control(HWND dialog, int id);
QAbstractButton* button(HWND dialog, int id);
QLineEdit* editBox(HWND dialog, int id);
QSlider* trackbar(HWND dialog, int id);
QString controlText(HWND dialog, int id);

// A left click in the middle of the control.
void click(HWND dialog, int id);
// Replaces the box's text by typing: select all, erase, type the characters.
void typeInto(HWND dialog, int id, const QString& text);
