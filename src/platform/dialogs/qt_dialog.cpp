// SPDX-License-Identifier: MIT
// A dialog template realised as a fixed-size Qt dialog: controls placed in dialog units, the
// template's tab order, Esc and the close box turned into IDCANCEL, the dialog procedure fed
// with WM_INITDIALOG and its controls' messages, and the modal loop that EndDialog ends.
#include "platform/dialogs/qt_dialog.h"

#include "platform/dialogs/qt_controls.h"
#include "platform/dialogs/qt_dialog_units.h"

#include <QCloseEvent>
#include <QShowEvent>

QtDialog::QtDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      template_(dialogTemplate), procedure_(procedure) {
    setWindowTitle(QString::fromLatin1(dialogTemplate.caption));
    setFont(qtDialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));
    setModal(true);
    const DialogBaseUnits units = qtDialogBaseUnits(font());
    setFixedSize(qtDialogRect(units, 0, 0, dialogTemplate.width, dialogTemplate.height).size());
    createControls(units);
    setTabOrder();
}

void QtDialog::createControls(const DialogBaseUnits& units) {
    for (std::size_t i = 0; i < template_.controlCount; ++i) {
        const DialogControl& control = template_.controls[i];
        controls_.push_back(qtCreateControl(
            *this, control,
            qtDialogRect(units, control.x, control.y, control.width, control.height)));
    }
}

void QtDialog::setTabOrder() {
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < template_.tabOrderCount; ++i) {
        QtControl* next = control(template_.tabOrder[i]);
        if (next == nullptr) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, next->widget());
        }
        previous = next->widget();
    }
}

INT_PTR QtDialog::run(LPARAM initParam) {
    QtControl* first = template_.tabOrderCount > 0 ? control(template_.tabOrder[0]) : nullptr;
    const LRESULT giveFocus =
        send(WM_INITDIALOG, reinterpret_cast<WPARAM>(first != nullptr ? first->handle() : nullptr),
             initParam);
    if (ended_) {
        return result_;
    }
    if (giveFocus != 0 && first != nullptr) {
        first->widget()->setFocus(Qt::TabFocusReason);
    } else {
        // No control has the focus; the dialog itself takes the keys, so Enter and Esc work.
        setFocus(Qt::OtherFocusReason);
    }
    exec();
    return result_;
}

void QtDialog::end(INT_PTR result) {
    ended_ = true;
    result_ = result;
    if (isVisible()) {
        done(QDialog::Accepted);
    }
}

LRESULT QtDialog::send(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure_(handle(), message, wParam, lParam);
}

QtControl* QtDialog::control(int id) const {
    for (QtControl* candidate : controls_) {
        if (candidate->id() == id) {
            return candidate;
        }
    }
    return nullptr;
}

void QtDialog::reject() {
    QtControl* cancel = control(IDCANCEL);
    send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
         reinterpret_cast<LPARAM>(cancel != nullptr ? cancel->handle() : nullptr));
}

void QtDialog::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}

// Without a window manager no window is ever activated, and keys would go nowhere.
void QtDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();
}

QWidget* qtDialogControlWidget(HWND dialog, int id) {
    auto* realised = dynamic_cast<QtDialog*>(dialog);
    QtControl* found = realised != nullptr ? realised->control(id) : nullptr;
    return found != nullptr ? found->widget() : nullptr;
}
