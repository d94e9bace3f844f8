// SPDX-License-Identifier: MIT
// One saver at a time on a display: an abstract Unix socket named for the user and the display,
// bound and listened on for as long as the run lasts. An idle daemon may start the saver again
// while it runs; the second run finds the name taken by a process of its own user and ends at
// once. No file is made, so none can be planted, left behind or shared with another user.
#pragma once

#include <string>

class SingleRunLock {
  public:
    // Tries to take the lock of display, a name of the display (and of the output) that is the
    // same for every run on it, such as its socket's path; never waits.
    explicit SingleRunLock(const std::string& display);
    // Lets go of it.
    ~SingleRunLock();
    SingleRunLock(const SingleRunLock&) = delete;
    SingleRunLock& operator=(const SingleRunLock&) = delete;

    // Whether another run of this user holds it.
    bool heldElsewhere() const { return taken; }
    // Why no lock could be had, neither this run's nor another of this user's: the name is held
    // by another user's process, or no socket can be had. Empty when one could.
    const std::string& failure() const { return why; }

  private:
    int fd = -1;
    bool taken = false;
    std::string why;
};
