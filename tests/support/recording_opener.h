// SPDX-License-Identifier: MIT
// A stand-in xdg-open first on PATH while it lives: it writes how many arguments it was given and
// each, one per line, to a record file, so that a test sees exactly what the program started.
#pragma once

#include <string>

class RecordingOpener {
  public:
    // Puts the opener in folder/bin and that folder first on PATH; the record is folder/record.
    explicit RecordingOpener(const std::string& folder);
    // Puts PATH back as it was.
    ~RecordingOpener();

    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    const std::string& recordPath() const { return record; }
    // Waits for the opener to have run, then what it wrote; empty when it never ran.
    std::string waitForRecord() const;

  private:
    std::string record;
    std::string savedPath;
};
