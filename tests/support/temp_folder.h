// SPDX-License-Identifier: MIT
// A fresh, empty folder of one test's own under the temporary directory, removed with everything
// in it at the end.
#pragma once

#include <string>

class TempFolder {
  public:
    // Makes prefix-XXXXXX; throws std::runtime_error when it cannot.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folder; }

  private:
    std::string folder;
};
