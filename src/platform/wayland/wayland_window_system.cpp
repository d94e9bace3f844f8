// SPDX-License-Identifier: MIT
// Implements the Wayland back end over the run's surface (wayland_saver_surface.h) and the event
// loop (wayland_event_loop.h), on one connection that the drawing thread's EGL shares. The
// surface maps with the first frame drawn into it, after WM_CREATE has copied the desktop; each
// later frame waits for the surface's frame callback (wayland_frame_gate.h) unless --unpaced. Full
// screen over several outputs, the run is a group of runs, one per output
// (platform/scrnsave/run_group.h); one saver at a time holds for the display and for each output.
#include "platform/wayland/wayland_window_system.h"

#include "platform/posix/quoted_text.h"
#include "platform/registry/regfile_store.h"
#include "platform/scrnsave/run_group.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/single_run_lock.h"
#include "platform/wayland/wayland_event_loop.h"
#include "platform/wayland/wayland_frame_gate.h"
#include "platform/wayland/wayland_saver_surface.h"
#include "platform/wayland/wayland_target_window.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/un.h>
#include <poll.h>

namespace {

constexpr const char* kOutputVariable = "QUORVANE_WAYLAND_OUTPUT";

// The output a run covers, from its environment: QUORVANE_WAYLAND_OUTPUT names it (empty: the
// first), and the group it belongs to, if any.
struct WaylandOutputAssignment {
    std::string output;
    pid_t group = 0;
};

WaylandOutputAssignment waylandOutputAssignment() {
    const char* output = std::getenv(kOutputVariable);
    return WaylandOutputAssignment{output != nullptr ? output : "", scrnsaveRunGroupParent()};
}

// What a window handed over asks for, which only an X server can give.
std::string waylandRefusedOption(const ScrnsaveCommand& command) {
    if (command.run.hostWindowId != 0)
        return "--window-id";
    if (command.run.root)
        return "--root";
    if (command.mode == ScrnsaveMode::preview)
        return "/p";
    return std::string();
}

// Of a group's runs only the first output's writes the screenshot, and the group's own process
// draws nothing; a run given its output by hand writes that output's.
void writeNoScreenshot() {
    RunOptions options = runOptions();
    options.screenshotPath.clear();
    setRunOptions(options);
}

// Whether the compositor has hung up, from what has already come on the connection: never waits
// for it.
bool connectionHungUp(wl_display* display) {
    for (;;) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return true;
        }
        pollfd readable = {wl_display_get_fd(display), POLLIN, 0};
        if (poll(&readable, 1, 0) <= 0) {
            wl_display_cancel_read(display);
            return wl_display_get_error(display) != 0;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return true;
    }
}

// A run for every output, when there are several and all of them are named: a group can assign
// each its output by name.
std::vector<RunGroupMember> outputsToSpreadOver(const WaylandConnection& connection) {
    std::vector<RunGroupMember> members;
    for (const WaylandOutput& output : connection.outputs) {
        if (output.name.empty())
            return {};
        members.push_back(RunGroupMember{{std::string(kOutputVariable) + "=" + output.name},
                                         "output " + output.name});
    }
    return members.size() > 1 ? members : std::vector<RunGroupMember>();
}

// The compositor's socket as a path, the same for every run on it whatever its environment:
// a name relative to the runtime folder, which is set when the run has connected, is taken in
// it.
std::string waylandSocketPath(const std::string& name) {
    std::string path = name;
    if (name.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        path = std::string(runtime != nullptr ? runtime : "") + "/" + name;
    }
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

class WaylandWindowSystem final : public SaverWindowSystem {
  public:
    WaylandWindowSystem(wl_display* opened, std::string name)
        : display(opened), displayName(std::move(name)) {
        saver.connection = &connection;
    }

    ~WaylandWindowSystem() override {
        waylandCloseSaverSurface(&saver);
        waylandReleaseConnection(&connection);
        wl_display_disconnect(display);
    }

    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

    // False when the connection fails or the compositor has no output, or when it has not
    // answered (why says so).
    bool bindGlobals(WaylandAnswer* why) {
        return waylandBindConnection(display, &connection, why) &&
               connection.compositor != nullptr && !connection.outputs.empty();
    }

    // What the compositor lacks for command, or empty.
    std::string lacking(const ScrnsaveCommand& command) const {
        if (command.mode == ScrnsaveMode::windowed)
            return connection.windowShell == nullptr
                       ? "offers no xdg-shell (xdg_wm_base) for a window of the saver's own"
                       : std::string();
        return connection.layerShell == nullptr
                   ? "offers no layer-shell (zwlr_layer_shell_v1), so it cannot show a screen "
                     "saver over other windows; a window of its own (--window) works there, and "
                     "full screen in XWayland (with DISPLAY set)"
                   : std::string();
    }

    // The run was told to end before the compositor's first answer.
    void endBeforeStart() { statusWithoutDrawing = 0; }

    bool openWindow(const ScrnsaveCommand& command, std::string* error) override {
        if (statusWithoutDrawing)
            return true;
        const std::string refused = waylandRefusedOption(command);
        if (!refused.empty()) {
            *error = refused + " is X11 (XScreenSaver) only; under Wayland, run the saver full " +
                     "screen (/s) or in a window of its own (--window)";
            return false;
        }
        const bool fullScreen = command.mode == ScrnsaveMode::fullScreen;
        if (fullScreen) {
            const std::string socket = waylandSocketPath(displayName);
            lock = std::make_unique<SingleRunLock>(
                assignment.output.empty() ? socket : socket + "@" + assignment.output);
            if (!lock->failure().empty()) {
                *error = lock->failure() + " (" + posixQuoted(displayName) + ")";
                return false;
            }
            if (lock->heldElsewhere()) {
                statusWithoutDrawing = 0;
                return true;
            }
            std::vector<RunGroupMember> outputs = outputsToSpreadOver(connection);
            if (assignment.output.empty() && !outputs.empty()) {
                writeNoScreenshot();
                const std::vector<std::string> shared = hostShareWithRunGroup(RunWindowHandle{
                    RunWindowSystem::wayland, reinterpret_cast<std::uintptr_t>(&saver), 0, 0});
                for (RunGroupMember& member : outputs)
                    member.assignment.insert(member.assignment.end(), shared.begin(), shared.end());
                statusWithoutDrawing = scrnsaveRunGroup(outputs);
                hostRunGroupEnded();
                // Each run saw the compositor's end too; the group tells of it once.
                lost = connectionHungUp(display);
                return true;
            }
        }
        if (!waylandChooseSaverOutput(fullScreen ? assignment.output : std::string(), &saver,
                                      error))
            return false;
        if (saver.covered != 0 && assignment.group != 0)
            writeNoScreenshot();
        if (assignment.group != 0)
            regfileSetLockWait(scrnsaveGroupStoreLockWait);
        if (!waylandOpenSaverSurface(command, &saver, error))
            return false;
        if (waylandSaverSurfaceEnded(saver)) {
            statusWithoutDrawing = 0;
            return true;
        }
        return true;
    }

    std::optional<int> endedWithoutDrawing() const override { return statusWithoutDrawing; }
    bool windowHandedOver() const override { return false; }
    bool handedOverByXScreenSaver() const override { return false; }

    RunWindowHandle runWindow() const override {
        return RunWindowHandle{RunWindowSystem::wayland, reinterpret_cast<std::uintptr_t>(&saver),
                               saver.size.width.load(), saver.size.height.load()};
    }

    std::unique_ptr<GlTargetWindow> makeTargetWindow() override {
        auto target = std::make_unique<WaylandTargetWindow>(display, saver.surface, saver.size);
        if (!glFramesUnpaced())
            target->frameGate = std::make_unique<WaylandFrameGate>(display, saver.surface);
        saver.resized = [window = target.get()](int width, int height) {
            glTargetWindowResized(window, width, height);
        };
        return target;
    }

    void showWindow() override { wl_display_flush(display); }

    void runEvents(GlTargetWindow*) override { lost = !waylandRunEventLoop(saver); }

    void hideWindow() override {
        saver.resized = nullptr;
        if (!lost)
            waylandHideSaverSurface(&saver);
        if (connection.input.endedByInput)
            scrnsaveTellGroupOfInput(assignment.group);
    }

    void closeWindow() override {
        waylandCloseSaverSurface(&saver);
        waylandReleaseConnection(&connection);
    }

    // A run of a group leaves the compositor's end to the group's process to tell.
    std::string lostConnection() const override {
        return lost && assignment.group == 0
                   ? "the connection to the Wayland compositor " + posixQuoted(displayName) +
                         " was lost; the run has ended"
                   : std::string();
    }

  private:
    wl_display* const display;
    const std::string displayName;
    const WaylandOutputAssignment assignment = waylandOutputAssignment();
    WaylandConnection connection;
    WaylandSaverSurface saver;
    std::unique_ptr<SingleRunLock> lock;
    std::optional<int> statusWithoutDrawing;
    bool lost = false;
};

} // namespace

std::unique_ptr<SaverWindowSystem> waylandOpenWindowSystem(const ScrnsaveCommand& command,
                                                           std::string* error, bool* answered,
                                                           bool* settled) {
    bool unused = false;
    bool& final = settled != nullptr ? *settled : unused;
    const char* named = std::getenv("WAYLAND_DISPLAY");
    const std::string name = named != nullptr && *named != '\0' ? named : "wayland-0";
    // A socket named relative to a runtime folder that is not set: the client library would
    // say so on stderr itself.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name.front() != '/' && (runtime == nullptr || *runtime == '\0')) {
        *error = "cannot connect to the Wayland compositor " + posixQuoted(name) +
                 ": XDG_RUNTIME_DIR is not set";
        return nullptr;
    }
    // The client library would say so on stderr itself, the whole path in its line.
    const std::string socket = name.front() == '/' ? name : std::string(runtime) + "/" + name;
    if (socket.size() >= sizeof(sockaddr_un::sun_path)) {
        final = true;
        *error = "the Wayland socket's path is " + std::to_string(socket.size()) +
                 " bytes long, longer than a socket's path can be (" +
                 std::to_string(sizeof(sockaddr_un::sun_path) - 1) + "); check WAYLAND_DISPLAY";
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        const int failure = errno;
        final = failure == EACCES;
        *error = "cannot connect to the Wayland compositor " + posixQuoted(name) +
                 (failure == EACCES
                      ? ": " + std::string(std::strerror(failure)) +
                            " (a compositor of another user?)"
                      : "; is WAYLAND_DISPLAY set and the compositor running?");
        return nullptr;
    }
    auto windowSystem = std::make_unique<WaylandWindowSystem>(display, name);
    WaylandAnswer answer = WaylandAnswer::answered;
    if (!windowSystem->bindGlobals(&answer)) {
        if (answer == WaylandAnswer::ended) {
            windowSystem->endBeforeStart();
            return windowSystem;
        }
        final = answer == WaylandAnswer::silent;
        *error = answer == WaylandAnswer::silent
                     ? "the Wayland compositor " + posixQuoted(name) +
                           " accepted the connection but did not answer within a second; is it "
                           "stopped?"
                 : answer == WaylandAnswer::failed
                     ? "the Wayland compositor " + posixQuoted(name) + " closed the connection"
                     : "the Wayland compositor " + posixQuoted(name) + " offers no output to show on";
        return nullptr;
    }
    const std::string lacking = windowSystem->lacking(command);
    if (!lacking.empty()) {
        *error = "the Wayland compositor " + posixQuoted(name) + " " + lacking;
        if (answered != nullptr)
            *answered = true;
        return nullptr;
    }
    return windowSystem;
}
