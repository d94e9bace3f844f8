// SPDX-License-Identifier: MIT
// A Win32 dialog realised as a Qt dialog: QtDialog is the dialog's window (its HWND) and runs
// the dialog procedure; QtControl is what every control's widget also is, the HWND that
// GetDlgItem returns and that SendDlgItemMessageA talks to.
#pragma once

#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialog_units.h"
#include "platform/dialogs/dialogs.h"
#include "platform/win32.h"

#include <QDialog>
#include <QString>

#include <vector>

class QtDialog;

class QtControl : public PlatformWindow {
  public:
    QtControl(QtDialog& dialog, int id) : dialog_(dialog), id_(id) {}

    int id() const { return id_; }
    HWND handle() { return this; }
    virtual QWidget* widget() = 0;
    virtual QString controlText() const = 0;
    virtual void setControlText(const QString& text) = 0;

    // A message of SendDlgItemMessageA; every control takes WM_SETTEXT.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    // WM_COMMAND to the dialog with this control's id and the notification code.
    void notify(WORD code);

    QtDialog& dialog_;

  private:
    int id_;
};

class QtDialog final : public QDialog, public PlatformWindow {
  public:
    QtDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, QWidget* parent);

    HWND handle() { return this; }

    // Sends WM_INITDIALOG, gives the focus as its result asks, and runs the modal loop until
    // EndDialog; returns EndDialog's result.
    INT_PTR run(LPARAM initParam);
    void end(INT_PTR result);

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);
    QtControl* control(int id) const;

    // The Esc key, and any other way Qt rejects a dialog: the IDCANCEL command.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void createControls(const DialogBaseUnits& units);
    void setTabOrder();

    const DialogTemplate& template_;
    DLGPROC procedure_;
    std::vector<QtControl*> controls_; // owned by Qt, as children of the dialog
    bool ended_ = false;
    INT_PTR result_ = 0;
};

// The widget of the dialog's control id, or null; for tests and for the dialog layer.
QWidget* qtDialogControlWidget(HWND dialog, int id);
