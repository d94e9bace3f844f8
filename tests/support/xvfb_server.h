// SPDX-License-Identifier: MIT
// A private Xvfb for one test: its own screen size and root picture, so that tests which look at
// the desktop can run side by side without seeing each other's windows.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class XvfbServer {
  public:
    // Starts Xvfb on a free display number with one screen of width x height at depth 24 and
    // waits until it accepts connections. started() tells whether it came up.
    XvfbServer(int width, int height);
    // The same with a screen of that depth and more of Xvfb's arguments (such as "-extension",
    // "GLX" for a server without GLX).
    XvfbServer(int width, int height, int depth, const std::vector<std::string>& arguments);
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return !displayName.empty(); }
    // The display name, such as ":12".
    const std::string& display() const { return displayName; }
    // The server's process, for a measure of its CPU time.
    pid_t pid() const { return serverPid; }
    // Ends the server at once with signalNumber, as a crash or a logout would, and waits for it.
    void stop(int signalNumber);

  private:
    pid_t serverPid = -1;
    std::string displayName;
};
