// SPDX-License-Identifier: MIT
// A stand-in xdg-open first on PATH while it lives: it writes how many arguments it was given and
// each, one per line, to a record file, so that a test sees exactly what the program started.
// Before that it says a line on its standard output and one on its standard error, as an opener
// that finds no program for the address does, and it ends as soon as the record is written.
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
    // A word of each line the opener says on its standard output and error.
    static constexpr const char* saysWord = "recording-opener-says";
    // Waits for the opener to have run, then what it wrote; empty when it never ran.
    std::string waitForRecord() const;

  private:
    std::string record;
    std::string savedPath;
};
