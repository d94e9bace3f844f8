// SPDX-License-Identifier: MIT
#include "dialog_driver.h"

#include "platform/dialogs/qt_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {
// Work is queued as zero-delay timers before a modal call blocks, so it runs inside that dialog's
// own event loop. runDialog makes the application, queues the drive and blocks in DialogBoxParamA
// until the dialog ends. The lookup and input helpers act on the dialog handle that the drive
// receives.
int applicationArgc = 1;
char applicationName[] = "quorvane-tests";
// QApplication keeps referring to argc and argv after construction, so both have static storage.
char* applicationArgv[] = {applicationName, nullptr};
// Lives until the process ends: Qt must not be torn down after main() has returned.
QApplication* testApplication = nullptr;

// How long a driver waits for the message box it expects: its procedure opens it at once.
constexpr int messageBoxLooks = 500;
// The first look and 500 repeats 10 ms apart give the box about 5 seconds.
constexpr int messageBoxLookMilliseconds = 10;

QtDialog* openDialog() {
    return dynamic_cast<QtDialog*>(QApplication::activeModalWidget());
}

void driveMessageBoxWhenOpen(const std::function<void(QMessageBox&)>& drive, int looksLeft) {
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        if (looksLeft == 0) {
            ADD_FAILURE() << "no message box opened";
            return;
        }
        // Returning between looks lets the event loop run the code that opens the box; drive is
        // copied because the caller's function may be gone by then.
        QTimer::singleShot(messageBoxLookMilliseconds,
                           [drive, looksLeft] { driveMessageBoxWhenOpen(drive, looksLeft - 1); });
        return;
    }
    drive(*box);
    // drive may have closed or destroyed the box, so its address is compared before it is
    // dereferenced.
    if (QApplication::activeModalWidget() == box && box->isVisible())
        box->button(QMessageBox::Ok)->click();
}
} // namespace

void ensureTestApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    // The 0 keeps a platform already set in the environment; QApplication reads it while being
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testApplication = new QApplication(applicationArgc, applicationArgv);
}

void driveNextDialog(const std::function<void(HWND)>& drive) {
    QTimer::singleShot(0, [drive] {
        QtDialog* dialog = openDialog();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog)) << "the dialog did not become active";
        drive(dialog->handle());
        if (openDialog() == dialog && dialog->isVisible()) {
            EndDialog(dialog->handle(), dialogLeftOpen);
        }
    });
}

void driveNextMessageBox(const std::function<void(QMessageBox&)>& drive) {
    QTimer::singleShot(0, [drive] { driveMessageBoxWhenOpen(drive, messageBoxLooks); });
}

INT_PTR runDialog(int templateId, DLGPROC procedure, const std::function<void(HWND)>& drive,
                  HWND owner) {
    ensureTestApplication();
    driveNextDialog(drive);
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(templateId)), owner,
                           procedure, 0);
}

QWidget* control(HWND dialog, int id) {
    return qtDialogControlWidget(dialog, id);
}
// Null for a missing control and also for one of another widget kind.
QAbstractButton* button(HWND dialog, int id) {
    return dynamic_cast<QAbstractButton*>(control(dialog, id));
}
QLineEdit* editBox(HWND dialog, int id) {
    return dynamic_cast<QLineEdit*>(control(dialog, id));
}
QSlider* trackbar(HWND dialog, int id) {
    return dynamic_cast<QSlider*>(control(dialog, id));
}

// The buffer has room for 63 characters and the terminator.
QString controlText(HWND dialog, int id) {
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return QString::fromLatin1(text);
}

void click(HWND dialog, int id) {
    QWidget* widget = control(dialog, id);
    // A failure returns from click only; the calling drive goes on.
    ASSERT_NE(widget, nullptr) << "no control " << id;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void typeInto(HWND dialog, int id, const QString& text) {
    QLineEdit* box = editBox(dialog, id);
    ASSERT_NE(box, nullptr) << "no edit box " << id;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // An empty text sends no keys afterwards, so this erase is what clears the box.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}
