// SPDX-License-Identifier: MIT
#include "data/gnome_shell_run.h"

#include <thread>

bool waitForShell(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        // Checked only after holds has failed, so holds runs at least once even with a zero limit,
        // and a true that comes late still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<ShellWindow> saverWindows(GnomeShellServer& shell) {
    std::vector<ShellWindow> savers;
    // Keeps the order of windows(); with no match the result is empty.
    for (const ShellWindow& window : shell.windows())
        if (window.appId == "quorvane")
            savers.push_back(window);
    return savers;
}
