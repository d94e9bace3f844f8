// SPDX-License-Identifier: MIT
// A private headless GNOME Shell for one test, with the project's extension enabled before the
// start: the shell on Mesa's software renderer with virtual monitors, as an ordinary user (see
// unprivileged_server.h) under dbus-run-session, a private stand-in for the system bus, a
// runtime folder and home of its own, the build's `quorvane` on its PATH. The test reaches the
// shell on its session bus: input through Mutter's remote desktop interface, the extensions'
// state and switch, the screen shield's lock, and the tests' D-Bus interface of the extension
// (data/gnome-shell-extension/testBus.js) that the shell exports only here. Where a test asks,
// stand-ins of a display manager and of a session manager (gnome_stand_in_main.cpp) give the
// shell a screen shield, or inhibit idle.
#pragma once

#include "host/desktop/picture.h"
#include "support/root_picture.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstdint>
#include <functional>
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
    // The desktop's background, spanned over the monitors: the colour at each pixel of the box
    // they make side by side; the shell's own background when not set.
    std::function<Rgb(int x, int y)> background;
    // Whether a display manager answers on the system bus, without which the shell has no
    // screen shield and cannot lock.
    bool screenShield = false;
    // Whether a session manager on the session bus says that a program inhibits idle.
    bool idleInhibited = false;
};

// A window as the shell stacks it.
struct ShellWindow {
    std::string appId;
    pid_t pid = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int monitor = -1;
    bool fullscreen = false;
    bool above = false;
};

// What the extension's tests' interface tells of the shell.
struct ShellState {
    bool ready = false;    // started up, with the overview it starts in gone
    bool topBar = false;   // the top bar shown
    bool bannersHeld = false;
};

class GnomeShellServer {
  public:
    // Starts the shell and waits until it is up with the extension enabled, moving the pointer
    // while it starts, so that the idle delay runs from its readiness on. skipReason() says why
    // when the shell cannot run here; failure() what else went wrong.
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

    // The tests' interface: the whole screen; every window, bottom to top; the state; when the
    // last idle delay passed and the last saver window showed (monotonic clock, µs, 0 for
    // never). False when the call fails.
    bool screen(RgbPicture& picture);
    std::vector<ShellWindow> windows();
    bool state(ShellState& state);
    bool times(std::int64_t& idleAt, std::int64_t& shownAt);

    // Input, as a remote desktop client gives it: a key pressed and released (an X keysym), or
    // the pointer moved by dx, dy.
    bool pressKey(unsigned keysym);
    bool movePointer(double dx, double dy);

    // The extension turned off as gnome-extensions disable does, through the shell.
    bool disableExtension();
    // The extension's state as the shell reports it (1 enabled, 2 disabled, 3 error…), -1 when
    // the call fails.
    int extensionState();
    // The screen locked as the session's lock command does; whether the shell says it is active.
    bool lockScreen();
    bool screenShieldActive();

    // How many desktop pictures the extension has made since the shell was ready: one per
    // monitor and start.
    int picturesMade();

    // The `quorvane` processes the shell runs now.
    std::vector<pid_t> saverProcesses() const;
    // Ends the shell with SIGTERM, as a session's end does; true when it has ended within limit.
    bool endShell(std::chrono::milliseconds limit);

  private:
    TempFolder runtime;
    std::string failureText;
    std::string skipText;
    pid_t sessionPid = -1;
    pid_t systemBusPid = -1;
    pid_t displayManagerPid = -1;
    pid_t sessionManagerPid = -1;
    sd_bus* bus = nullptr;
    std::string remoteSession;
    // An inotify watch on the runtime folder, where the pictures are made.
    int pictureWatch = -1;
    int pictureCount = 0;

    void prepareHome(const GnomeShellOptions& options);
    bool startSystemBus();
    // Starts the stand-in of role on the bus at socket and waits until it serves.
    bool startStandIn(const std::string& role, const std::string& socket, pid_t& pid);
    void startShell(const GnomeShellOptions& options);
    bool waitUntilReady(const GnomeShellOptions& options);
    bool startRemoteDesktop();
    pid_t shellPid() const;
    std::string logTail() const;
};

// Whether the process has ended (gone, or ended and not yet reaped by its parent).
bool processEnded(pid_t pid);
