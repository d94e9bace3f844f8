// SPDX-License-Identifier: MIT
// A private headless sway for one test: outputs of the sizes asked for, no bar, no Xwayland, a
// runtime folder and sockets of its own, so tests that look at a Wayland desktop can run side by
// side. sway refuses to run as root: when the test runs as root, sway runs as the user nobody in
// a runtime folder nobody owns, and the test, as root, still reaches its sockets. The tools that
// tests drive it with (swaymsg, grim, wtype) run as the test with the compositor's environment.
#pragma once

#include "support/temp_folder.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class SwayServer {
  public:
    // Starts sway on the headless back end with the pixman renderer and one output, HEADLESS-1,
    // of width x height, and waits until it answers on its IPC socket. started() tells whether
    // it came up, failure() why not.
    SwayServer(int width, int height);
    // Ends sway and what it started (swaybg).
    ~SwayServer();

    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    bool started() const { return failureText.empty(); }
    const std::string& failure() const { return failureText; }
    // The Wayland socket's path, which WAYLAND_DISPLAY may hold as it is.
    const std::string& waylandSocket() const { return socketPath; }
    const std::string& runtimeFolder() const { return runtime.path(); }
    // The server's process, for a measure of its CPU time.
    pid_t pid() const { return serverPid; }
    // What a client of this compositor needs set (XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK)
    // and removed (DISPLAY), in the form of SaverProcess's environment.
    std::map<std::string, std::optional<std::string>> clientEnvironment() const;

    // Runs arguments (a program found on PATH, then its arguments) as a client; true when it
    // exits with 0. What it prints on its standard output goes to output when given.
    bool runClient(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // One sway command through swaymsg, such as "output HEADLESS-1 mode 800x600".
    bool command(const std::string& text) const;
    // Adds an output of width x height to the right of the others; its name ("HEADLESS-2"), or
    // an empty string when it cannot be added.
    std::string addOutput(int width, int height);
    // Stops sway (SIGSTOP) as a compositor that no longer answers, and lets it go on (SIGCONT).
    void pause() const;
    void resume() const;
    // The outputs' names, as sway lists them.
    std::vector<std::string> outputNames() const;
    // Types through the virtual keyboard with wtype and its arguments ("-k", "space"), the first
    // key held back 200 ms: a client gets its wl_keyboard only after the virtual keyboard's first
    // key, and would otherwise lose that key.
    bool typeKeys(const std::vector<std::string>& wtypeArguments) const;

  private:
    TempFolder runtime;
    std::string failureText;
    std::string socketPath;
    std::string ipcSocketPath;
    pid_t serverPid = -1;

    void start(int width, int height);
    std::string logTail() const;
};
