// SPDX-License-Identifier: MIT
// A server for one test that runs as an ordinary user: sway refuses to run as root and GNOME
// Shell should not, so when the test runs as root (as in CI) the server runs as the user nobody,
// in folders the test gives to that user, and the test, as root, still reaches its sockets.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The test's environment with the given variables set, or removed where the value is nullopt.
std::vector<std::string>
environmentWith(const std::map<std::string, std::optional<std::string>>& changes);

// Gives path to the user the server runs as, when the test is root; true when it has that owner.
bool giveToServerUser(const std::string& path);

// Starts arguments (a program found on PATH, then its arguments) with environment, in a process
// group of its own, as the user nobody when the test is root, ended with SIGTERM when the test
// process ends, its input from /dev/null and its output and errors into log. The process id,
// or -1 when it cannot be started; the child exits with 127 when the program cannot be run.
pid_t startServerProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& log);

// Waits up to limit for pid to end; true when it has, with its status.
bool waitForServerExit(pid_t pid, std::chrono::steady_clock::duration limit, int& status);

// Ends the server's process group: SIGTERM, then SIGKILL when it is still there after limit.
void stopServerProcess(pid_t pid, std::chrono::steady_clock::duration limit);
