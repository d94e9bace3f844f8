// SPDX-License-Identifier: MIT
// One saver at a time on a display: a lock file in $XDG_RUNTIME_DIR named for the display,
// held (flock) for as long as the run lasts and removed at its end. An idle daemon may start
// the saver again while it runs; the second run finds the lock taken and ends at once.
#pragma once

#include <string>

class SingleRunLock {
  public:
    // Tries to take the lock of display (what WAYLAND_DISPLAY holds); never waits.
    explicit SingleRunLock(const std::string& display);
    // Removes the file, when it holds the lock, and lets go of it.
    ~SingleRunLock();
    SingleRunLock(const SingleRunLock&) = delete;
    SingleRunLock& operator=(const SingleRunLock&) = delete;

    // Whether another run holds it. Without a runtime folder, or when the file cannot be
    // opened, no run holds it: the saver runs rather than not at all.
    bool heldElsewhere() const { return taken; }

  private:
    int fd = -1;
    bool taken = false;
    std::string path; // the file, while this holds its lock
};
