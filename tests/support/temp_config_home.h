// SPDX-License-Identifier: MIT
// A private, empty XDG_CONFIG_HOME for one test, so that the per-user settings store lives in
// a folder of the test's own: created at construction, removed with everything in it at the
// end, the variable restored.
#pragma once

#include "support/temp_folder.h"

#include <optional>
#include <string>

class TempConfigHome {
  public:
    TempConfigHome();
    ~TempConfigHome();

    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    // The folder that XDG_CONFIG_HOME names.
    const std::string& path() const { return home.path(); }
    // $XDG_CONFIG_HOME/quorvane and the store file in it.
    std::string storeFolder() const { return home.path() + "/quorvane"; }
    std::string storeFile() const { return storeFolder() + "/settings.reg"; }

    // Puts bytes into the store file, creating its folder.
    void writeStore(const std::string& bytes) const;
    // The store file's bytes; nothing when it cannot be read.
    std::optional<std::string> readStore() const;

  private:
    TempFolder home{"quorvane-config"};
    std::optional<std::string> previous;
};
