// SPDX-License-Identifier: MIT
#include "support/recording_opener.h"

#include "support/file_bytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Writes a small shell script named xdg-open, makes it executable and puts its folder in front of
// the old PATH, which the destructor restores. A program started in between finds the script
// first, and waitForRecord then reads what the script left in the record file.
RecordingOpener::RecordingOpener(const std::string& folder) : record(folder + "/record") {
    const std::string bin = folder + "/bin";
    std::filesystem::create_directory(bin);
    const std::string opener = bin + "/xdg-open";
    std::ofstream script(opener);
    // The record appears whole, by a rename, so that a reader never sees half of it.
    script << "#!/bin/sh\necho " << saysWord << " on its output\necho " << saysWord
           << " on its errors >&2\ncd '" << folder
           << "'\nprintf '%s\\n' \"$#\" \"$@\" > record.part\nmv record.part record\n";
    // Closed before anything can run it: Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
}

RecordingOpener::~RecordingOpener() {
    setenv("PATH", savedPath.c_str(), 1);
}

std::string RecordingOpener::waitForRecord() const {
    return waitForFileBytes(record);
}
