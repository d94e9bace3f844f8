// SPDX-License-Identifier: MIT
// DialogBoxParamA and the calls a dialog procedure makes on its dialog and controls:
// EndDialog, GetDlgItem, GetDlgItemTextA, SetDlgItemTextA, SendDlgItemMessageA,
// CheckRadioButton, and InitCommonControls.
#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/dialog_owner.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/qt_application.h"
#include "platform/dialogs/qt_dialog.h"
#include "platform/dialogs/resources.h"
#include "platform/dialogs/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstring>
#include <memory>

namespace {
// Null for a null handle and for a window of another kind, such as a ForeignOwnerWindow, so
// callers test the result before using it.
QtDialog* dialogOf(HWND window) {
    return dynamic_cast<QtDialog*>(window);
}

QtControl* controlOf(HWND dialog, int id) {
    QtDialog* realised = dialogOf(dialog);
    return realised != nullptr ? realised->control(id) : nullptr;
}

// The X window as a Qt window, when it exists on the display Qt uses.
std::unique_ptr<QWindow> foreignWindow(const ForeignOwnerWindow& owner) {
    // The interface is null when Qt runs on a platform other than X11, where an X window id means
    // nothing.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !x11WindowExists(x11->display(), owner.xWindowId)) {
        return nullptr;
    }
    return std::unique_ptr<QWindow>(QWindow::fromWinId(static_cast<WId>(owner.xWindowId)));
}
} // namespace

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(templateName);
    if (dialogTemplate == nullptr || procedure == nullptr) {
        return -1;
    }
    // Declared first so that the application exists before any window is made and is destroyed
    // after them all.
    const QtApplicationScope application;
    // Declared before the dialog so that it outlives it: the dialog's window refers to it as
    // transient parent without owning it.
    std::unique_ptr<QWindow> foreignOwner;
    if (const auto* foreign = dynamic_cast<const ForeignOwnerWindow*>(owner)) {
        foreignOwner = foreignWindow(*foreign);
    }
    // A foreign owner gives a null parent here; its tie to the dialog is made below.
    QtDialog dialog(*dialogTemplate, procedure, dialogOf(owner));
    if (foreignOwner != nullptr) {
        // Asking for the id creates the native window; until then windowHandle() may be null.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(foreignOwner.get());
    }
    return dialog.run(initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    QtDialog* realised = dialogOf(dialog);
    if (realised == nullptr) {
        return FALSE;
    }
    realised->end(result);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    QtControl* control = controlOf(dialog, id);
    return control != nullptr ? control->handle() : nullptr;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    QtControl* control = controlOf(dialog, id);
    if (text == nullptr || maxCount <= 0) {
        return 0;
    }
    // A missing control reads as empty text, so the buffer still gets its terminating zero.
    const QByteArray bytes = control != nullptr ? control->controlText().toLatin1() : QByteArray();
    const std::size_t length = static_cast<std::size_t>(bytes.size());
    // Latin-1 has one byte per character, so bytes count characters. With maxCount 4 and the text
    // "12345", 3 bytes are copied, the zero goes to text[3] and 3 is returned.
    const std::size_t copied =
        length < std::size_t(maxCount - 1) ? length : std::size_t(maxCount - 1);
    std::memcpy(text, bytes.constData(), copied);
    text[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    QtControl* control = controlOf(dialog, id);
    if (control == nullptr) {
        return FALSE;
    }
    control->setControlText(QString::fromLatin1(text != nullptr ? text : ""));
    return TRUE;
}

// The 0 for a missing control looks the same as BST_UNCHECKED or a trackbar position of 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    QtControl* control = controlOf(dialog, id);
    return control != nullptr ? control->handleMessage(message, wParam, lParam) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (dialogOf(dialog) == nullptr) {
        return FALSE;
    }
    // Radio buttons here do not exclude each other, so each one is set or cleared explicitly. For
    // ids 10 to 12 and checkId 11, 10 and 12 are cleared; a checkId outside the range clears them
    // all. Ids without a control are skipped, but one that exists must be a button that handles
    // BM_SETCHECK, or the base handler asserts.
    for (int id = firstId; id <= lastId; ++id) {
        if (QtControl* control = controlOf(dialog, id)) {
            control->handleMessage(BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

void InitCommonControls() {}
