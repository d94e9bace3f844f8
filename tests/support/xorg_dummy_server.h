// SPDX-License-Identifier: MIT
// A private Xorg with the dummy video driver for one test: one X screen whose RandR outputs
// DUMMY0 and DUMMY1 are two real monitors side by side, which Xvfb cannot make. Xorg needs to
// run as root (an absolute -config is refused to others) and its dummy driver installed;
// where it cannot run, skipReason() says why.
#pragma once

#include "support/temp_folder.h"

#include <string>
#include <sys/types.h>

class XorgDummyServer {
  public:
    // Starts Xorg on a free display number, then gives DUMMY0 a mode of leftWidth x leftHeight
    // at the screen's top left and DUMMY1 one of rightWidth x rightHeight to its right.
    XorgDummyServer(int leftWidth, int leftHeight, int rightWidth, int rightHeight);
    ~XorgDummyServer();
    XorgDummyServer(const XorgDummyServer&) = delete;
    XorgDummyServer& operator=(const XorgDummyServer&) = delete;

    bool started() const { return !displayName.empty(); }
    // Why the server is not there, when it is not.
    const std::string& skipReason() const { return reason; }
    // The display name, such as ":12".
    const std::string& display() const { return displayName; }

  private:
    bool start();
    bool addMonitors(int leftWidth, int leftHeight, int rightWidth, int rightHeight);

    TempFolder folder{"quorvane-xorg"};
    pid_t serverPid = -1;
    std::string displayName;
    std::string reason;
};
