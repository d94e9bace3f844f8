// SPDX-License-Identifier: MIT
// What the tests of the GNOME Shell extension share: a wait on the shell, the start of a shell
// that skips the test where it cannot run, and the saver's windows among the shell's.
#pragma once

#include "support/gnome_shell_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

// Hang detection only: how long a test waits before it calls the shell stuck.
constexpr std::chrono::milliseconds kShellHangLimit = std::chrono::seconds(30);

// Polls holds until it is true (true) or limit has passed (false).
bool waitForShell(const std::function<bool()>& holds,
                  std::chrono::milliseconds limit = kShellHangLimit);

// The saver windows among the shell's, bottom to top.
std::vector<ShellWindow> saverWindows(GnomeShellServer& shell);

// Starts a shell named shell with options, skipping the test where the shell cannot run.
#define START_GNOME_SHELL(shell, options)                                                         \
    GnomeShellServer shell(options);                                                               \
    if (!shell.skipReason().empty())                                                               \
        GTEST_SKIP() << shell.skipReason();                                                        \
    ASSERT_TRUE(shell.started()) << shell.failure()
