// SPDX-License-Identifier: MIT
// The Qt application for dialogs.
#include "platform/dialogs/qt_application.h"

QtApplicationScope::QtApplicationScope() {
    if (QApplication::instance() == nullptr) {
        application_.emplace(argc_, argv_);
    }
}
