// SPDX-License-Identifier: MIT
// A private session bus for one test: dbus-daemon with a configuration of the tests' own (no
// services to start, anyone may own any name), listening on a socket in a folder of its own;
// and on it, when asked, the tests' stand-in portal (portal_stand_in_main.cpp). Both end with
// the holder.
#pragma once

#include "support/temp_folder.h"

#include <string>
#include <sys/types.h>
#include <vector>

class PortalBus {
  public:
    // Starts the bus and waits until it listens. started() tells whether it came up, failure()
    // why not.
    PortalBus();
    ~PortalBus();
    PortalBus(const PortalBus&) = delete;
    PortalBus& operator=(const PortalBus&) = delete;

    bool started() const { return failureText.empty(); }
    const std::string& failure() const { return failureText; }
    // The bus's address, as DBUS_SESSION_BUS_ADDRESS holds it.
    const std::string& address() const { return busAddress; }

    // Starts the stand-in program on the bus with arguments (--address comes first) and waits
    // until it owns the portal's name; false, with failure() telling why, when it does not.
    bool startPortal(const std::string& program, const std::vector<std::string>& arguments);

  private:
    TempFolder folder;
    std::string failureText;
    std::string busAddress;
    pid_t busPid = -1;
    pid_t portalPid = -1;

    // Starts arguments with its standard output into a pipe, its errors into errorLog, and
    // returns the first line it prints (empty when it prints none within the start limit).
    std::string startReading(const std::vector<std::string>& arguments, const std::string& errorLog,
                             pid_t& pid);
};
