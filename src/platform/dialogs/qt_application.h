// SPDX-License-Identifier: MIT
// The Qt application that dialogs need, made for the length of a dialog when the program has
// none. The style is Qt's own choice: the user's (QT_STYLE_OVERRIDE, or the desktop's platform
// theme), and Fusion when nobody chose one.
#pragma once

#include <QApplication>

#include <optional>

class QtApplicationScope {
  public:
    QtApplicationScope();
    QtApplicationScope(const QtApplicationScope&) = delete;
    QtApplicationScope& operator=(const QtApplicationScope&) = delete;

  private:
    int argc_ = 1;
    char name_[9] = "quorvane";
    char* argv_[2] = {name_, nullptr};
    std::optional<QApplication> application_;
};
