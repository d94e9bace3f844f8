// SPDX-License-Identifier: MIT
// Implements the X11 back end over the saver's X windows (x11_saver_window.h) and the event
// loop (x11_event_loop.h). The driver preload starts as soon as the display is open. Full screen
// in a window of its own over several monitors, the run is a group of runs, one per monitor
// (x11_monitor_group.h), unless --span keeps one window over the screen; one saver at a time
// holds for the display and for each monitor. A full-screen run draws nothing while DPMS has the
// monitor powered down (x11_dpms_gate.h).
#include "platform/x11/x11_window_system.h"

#include "platform/posix/quoted_text.h"
#include "platform/registry/regfile_store.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/single_run_lock.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/wgl/frame_gate.h"
#include "platform/wgl/gl_preload.h"
#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_dpms_gate.h"
#include "platform/x11/x11_dpms_state.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_monitor_group.h"
#include "platform/x11/x11_saver_window.h"
#include "platform/x11/x11_target_window.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Only the first monitor's run writes the screenshot, and a group's own process draws nothing.
void writeNoScreenshot() {
    RunOptions options = runOptions();
    options.screenshotPath.clear();
    setRunOptions(options);
}

// Which server of those that have had the display's name the connection reaches: its socket
// file, which each server makes anew ("#DEVICE.INODE.CHANGED", as an inode's number comes back),
// so that a saver still ending on a server that has gone holds no lock of the next one's. A connection to the abstract socket of the same
// path (as libxcb tries first) counts the file beside it. Empty when the connection is not over
// a local socket.
std::string x11ServerInstance(int fd) {
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) + 1)
        return std::string();
    const char* path = address.sun_path[0] == '\0' ? address.sun_path + 1 : address.sun_path;
    const size_t pathLength =
        length - offsetof(sockaddr_un, sun_path) - (address.sun_path[0] == '\0' ? 1 : 0);
    struct stat socket {};
    if (stat(std::string(path, strnlen(path, pathLength)).c_str(), &socket) != 0)
        return std::string();
    return "#" + std::to_string(socket.st_dev) + "." + std::to_string(socket.st_ino) + "." +
           std::to_string(socket.st_ctim.tv_sec) + "." + std::to_string(socket.st_ctim.tv_nsec);
}

// Under a Wayland session without XWayland there is no DISPLAY to name.
std::string x11NoDisplayMessage(const char* name) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((name == nullptr || *name == '\0') && wayland != nullptr && *wayland != '\0')
        return "DISPLAY is not set: the saver needs an X server; under Wayland, run it in "
               "XWayland";
    return "cannot open the X display " + posixQuoted(name != nullptr ? name : "") +
           "; is DISPLAY set and the X server running?";
}

class X11WindowSystem final : public SaverWindowSystem {
  public:
    // A lost connection on any thread ends the run as input would; the preload's helper, met by
    // it inside the driver's start, is left there.
    explicit X11WindowSystem(Display* opened)
        : display(opened), displayName(DisplayString(opened)),
          preload(displayName, [name = displayName] {
              const X11LeftBehindOnLoss leftBehind(glPreloadLeftBehind);
              return x11OpenDeviceContext(name);
          }) {
        x11OnConnectionLost(scrnsaveEndRun);
    }

    // A lost connection is left as it is, as every call on it could overrun the output buffer
    // that Xlib can no longer empty.
    ~X11WindowSystem() override {
        x11OnConnectionLost(nullptr);
        if (!x11ConnectionLost())
            XCloseDisplay(display);
    }

    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool openWindow(const ScrnsaveCommand& command, std::string* error) override {
        Window host = 0;
        if (!x11FindHostWindow(display, command, &host, &saver.xscreensaverHost, error))
            return false;
        const int screen = DefaultScreen(display);
        X11Monitor area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        if (host == 0 && !command.run.windowed && !openFullScreen(command, &area, error))
            return false;
        if (statusWithoutDrawing)
            return true;
        return x11OpenSaverWindow(display, command, host, area, &saver, error);
    }

    std::optional<int> endedWithoutDrawing() const override { return statusWithoutDrawing; }
    bool windowHandedOver() const override { return saver.hosted; }
    bool handedOverByXScreenSaver() const override { return saver.xscreensaverHost; }
    RunWindowHandle runWindow() const override {
        RunWindowHandle handle{RunWindowSystem::x11, saver.window, 0, 0};
        if (assignment.assigned) {
            handle.left = monitor.x;
            handle.top = monitor.y;
            handle.width = monitor.width;
            handle.height = monitor.height;
        }
        return handle;
    }

    std::unique_ptr<GlTargetWindow> makeTargetWindow() override {
        auto target = std::make_unique<X11TargetWindow>(displayName, saver.window, saver.hosted);
        // XScreenSaver stops the programs it hosts itself while the monitor is off.
        if (!saver.hosted && !saver.windowed && !glFramesUnpaced()) {
            auto dpms = std::make_shared<X11DpmsState>(displayName);
            target->frameGate = std::make_unique<X11DpmsGate>([dpms] { return dpms->off(); });
        }
        // The drawing thread's own connection must find the window made on this one.
        if (!x11ConnectionLost())
            XSync(display, False);
        return target;
    }

    void showWindow() override { x11ShowSaverWindow(display, saver); }

    void runEvents(GlTargetWindow* target) override {
        endedByInput = x11RunEventLoop(display, saver, [target](int width, int height) {
            glTargetWindowResized(target, width, height);
        });
    }

    void hideWindow() override {
        if (!x11ConnectionLost())
            x11HideSaverWindow(display, saver);
        if (endedByInput)
            scrnsaveTellGroupOfInput(assignment.group);
    }

    void closeWindow() override {
        if (!x11ConnectionLost())
            x11CloseSaverWindow(display, saver);
    }

    // A run of a group leaves the server's end to the group's process to tell.
    std::string lostConnection() const override {
        return x11ConnectionLost() && assignment.group == 0
                   ? "the connection to the X server " + displayName +
                         " was lost; the run has ended"
                   : std::string();
    }

  private:
    Display* const display;
    const std::string displayName;
    const X11MonitorAssignment assignment = x11MonitorAssignment();
    X11SaverWindow saver;
    X11Monitor monitor;
    std::unique_ptr<SingleRunLock> lock;
    std::optional<int> statusWithoutDrawing;
    bool endedByInput = false;
    // Declared after the display: the helper is waited for before the display closes.
    const GlPreload preload;

    // Another saver holds the lock: this run ends quietly, unless the server has gone, which a
    // round trip finds (and the run then says), as the lock's name may not tell servers apart.
    void endHeldElsewhere() {
        if (!x11ConnectionLost())
            XSync(display, False);
        statusWithoutDrawing = 0;
    }

    // A full-screen window of the run's own: one saver at a time on the display and on each
    // monitor; over several monitors the run is spread over a group, unless --span keeps it one.
    // Sets area to the monitor the run covers, or statusWithoutDrawing when the run ends here.
    bool openFullScreen(const ScrnsaveCommand& command, X11Monitor* area, std::string* error) {
        const std::string name = "x11-" + x11DisplayWithoutScreen(displayName) +
                                 x11ServerInstance(ConnectionNumber(display));
        if (assignment.assigned) {
            bool first = false;
            if (!x11AssignedMonitor(display, assignment, &monitor, &first, error))
                return false;
            lock = std::make_unique<SingleRunLock>(
                name + "." + std::to_string(DefaultScreen(display)) + "@" + assignment.monitor);
            if (lock->heldElsewhere()) {
                endHeldElsewhere();
                return true;
            }
            *area = monitor;
            if (assignment.group != 0) {
                regfileSetLockWait(scrnsaveGroupStoreLockWait);
                saver.takesInput = first;
                if (!first)
                    writeNoScreenshot();
            }
            return true;
        }
        lock = std::make_unique<SingleRunLock>(name);
        if (lock->heldElsewhere()) {
            endHeldElsewhere();
            return true;
        }
        const std::vector<RunGroupMember> members =
            command.run.span ? std::vector<RunGroupMember>() : x11MonitorsToSpreadOver(display);
        if (!members.empty()) {
            writeNoScreenshot();
            statusWithoutDrawing = scrnsaveRunGroup(members);
            // Each run saw the server's end too; the group tells of it once.
            if (!x11ConnectionLost())
                XSync(display, False);
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SaverWindowSystem> x11OpenWindowSystem(std::string* error) {
    const char* name = std::getenv("DISPLAY");
    Display* display = x11OpenDisplay(name);
    if (display == nullptr) {
        *error = x11NoDisplayMessage(name);
        return nullptr;
    }
    return std::make_unique<X11WindowSystem>(display);
}
