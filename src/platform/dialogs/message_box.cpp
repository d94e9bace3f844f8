// SPDX-License-Identifier: MIT
// MessageBoxA as a Qt message box, modal over its owner dialog.
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/qt_application.h"
#include "platform/dialogs/qt_dialog.h"

#include <QMessageBox>
#include <QShowEvent>

namespace {
class QtMessageBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    // Without a window manager no window is ever activated, and Enter would go nowhere.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        activateWindow();
    }
};
} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if ((type & ~MB_ICONERROR) != MB_OK)
        return 0;
    const QtApplicationScope application;
    QtMessageBox box((type & MB_ICONERROR) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon,
                     QString::fromLocal8Bit(caption != nullptr ? caption : ""),
                     QString::fromLocal8Bit(text != nullptr ? text : ""), QMessageBox::Ok,
                     dynamic_cast<QtDialog*>(owner));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}
