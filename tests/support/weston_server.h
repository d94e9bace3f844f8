// SPDX-License-Identifier: MIT
// A private Weston on its headless back end for one test: one output of the size asked for, a
// runtime folder and socket of its own. Weston offers xdg-shell (xdg_wm_base) and no layer-shell,
// as GNOME, KDE's other shells and cage do, and its headless back end has no seat. It runs as the
// user nobody when the test runs as root, as sway does (support/unprivileged_server.h).
#pragma once

#include "support/temp_folder.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

class WestonServer {
  public:
    // Starts Weston and waits until its socket takes connections. started() tells whether it
    // came up, failure() why not.
    WestonServer(int width, int height);
    ~WestonServer();

    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    bool started() const { return failureText.empty(); }
    const std::string& failure() const { return failureText; }
    // What a client needs set (XDG_RUNTIME_DIR, WAYLAND_DISPLAY) and removed (DISPLAY), in the
    // form of SaverProcess's environment.
    std::map<std::string, std::optional<std::string>> clientEnvironment() const;

  private:
    TempFolder runtime;
    std::string failureText;
    std::string socketPath;
    pid_t serverPid = -1;
};
