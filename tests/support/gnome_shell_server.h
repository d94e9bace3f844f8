// SPDX-License-Identifier: MIT
// A private headless GNOME Shell for one test, with the project's extension enabled before the
// start: the shell on Mesa's software renderer with virtual monitors, as an ordinary user (see
// unprivileged_server.h) under dbus-run-session, a private stand-in for the system bus, a
// runtime folder and home of its own, the build's `quorvane` on its PATH. The test reaches the
// shell on its session bus: input through Mutter's remote desktop interface, the extensions'
// state, and the tests' D-Bus interface of the extension (data/gnome-shell-extension/testBus.js)
// that the shell exports only here.
#pragma once

#include "support/temp_folder.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct sd_bus;

struct GnomeShellOptions {
    // One virtual monitor per entry, "WIDTHxHEIGHT", side by side from the left.
    std::vector<std::string> monitors = {"1024x768"};
    // The extension's idle-delay.
    unsigned idleDelaySeconds = 2;
    // Whether the shell starts with the variable that makes the extension export the tests'
    // interface.
    bool testBus = true;
    // Whether the build's `quorvane` is on the shell's PATH (else no `quorvane` is).
    bool saverOnPath = true;
};

// What the extension's tests' interface tells of the shell.
struct ShellState {
    bool ready = false;    // started up, with the overview it starts in gone
    bool topBar = false;   // the top bar shown
    bool bannersHeld = false;
};

class GnomeShellServer {
  public:
    // Starts the shell and waits until it is up with the extension enabled. skipReason() says
    // why when the shell cannot run here; failure() what else went wrong.
    explicit GnomeShellServer(const GnomeShellOptions& options = {});
    // Ends the shell's session and what it started.
    ~GnomeShellServer();

    GnomeShellServer(const GnomeShellServer&) = delete;
    GnomeShellServer& operator=(const GnomeShellServer&) = delete;

    bool started() const { return failureText.empty() && skipText.empty(); }
    const std::string& failure() const { return failureText; }
    const std::string& skipReason() const { return skipText; }
    // What the shell and its session printed.
    std::string log() const;

    // The tests' interface's account of the shell; false when the call fails.
    bool state(ShellState& state);

    // Input, as a remote desktop client gives it: the pointer moved by dx, dy.
    bool movePointer(double dx, double dy);

    // The extension's state as the shell reports it (1 enabled, 2 disabled, 3 error…), -1 when
    // the call fails.
    int extensionState();
    // How many desktop pictures the extension has made so far: one per monitor and start.
    int picturesMade();

  private:
    TempFolder runtime;
    std::string failureText;
    std::string skipText;
    pid_t sessionPid = -1;
    pid_t systemBusPid = -1;
    sd_bus* bus = nullptr;
    std::string remoteSession;
    // An inotify watch on the runtime folder, where the pictures are made.
    int pictureWatch = -1;
    int pictureCount = 0;

    void prepareHome(const GnomeShellOptions& options);
    bool startSystemBus();
    void startShell(const GnomeShellOptions& options);
    bool waitUntilReady(bool testBus);
    bool startRemoteDesktop();
    std::string logTail() const;
};

