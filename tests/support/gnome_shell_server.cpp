// SPDX-License-Identifier: MIT
#include "support/gnome_shell_server.h"

#include "host/desktop/picture_file.h"
#include "host/png/png_file.h"
#include "support/file_bytes.h"
#include "support/process_children.h"
#include "support/unprivileged_server.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Runs a headless GNOME Shell in a folder of its own and drives it over D-Bus. The constructor
// lays out the home, starts the system bus, then the shell under a session bus, and polls until
// the extension answers. The sd-bus connection it opens carries both the input, through a remote
// desktop session, and the questions about windows, state and screen. What D-Bus does not tell
// comes from /proc, for processes, and from an inotify watch, for pictures. A start that fails
// leaves its reason in skipText or failureText.
constexpr auto startLimit = std::chrono::seconds(60);
constexpr auto stopLimit = std::chrono::seconds(10);
constexpr const char* kUuid = "quorvane@pellmarch";
constexpr const char* kTestPath = "/org/pellmarch/Quorvane/Test";
constexpr const char* kTestInterface = "org.pellmarch.Quorvane.Test";
constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";

// A bus of the tests' own: anyone may connect (the shell runs as another user than a root
// test), own any name and send anything; no service is started on demand.
std::string busConfig(const std::string& type, const std::string& socket) {
    // Both buses use this text and differ in type and socket only. The socket path matters to the
    // callers, which take the socket's appearance as the sign that the bus is there.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>" +
           type + "</type>\n  <listen>unix:path=" + socket +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

void writeFile(const std::string& path, const std::string& text) {
    // An ofstream creates no folders, so the parents have to be there first.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Every file and folder under root given to the user the shell runs as.
bool giveTreeToServerUser(const std::string& root) {
    // The iterator does not yield root itself, so it is given first.
    bool given = giveToServerUser(root);
    // The call stands before && given, so that one failure does not keep the remaining entries
    // from being tried.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        given = giveToServerUser(entry.path().string()) && given;
    return given;
}

// The picture of colourAt over the box the monitors ("WIDTHxHEIGHT" each) make side by side, as
// a PNG file at path.
bool writeBackground(const std::string& path, const std::vector<std::string>& monitors,
                     const std::function<Rgb(int x, int y)>& colourAt) {
    // Widths add up and the tallest monitor sets the height: "1024x768" and "800x600" make a box
    // of 1824 x 768, with the strip below the second monitor coloured as well.
    int width = 0, height = 0;
    for (const std::string& monitor : monitors) {
        int monitorWidth = 0, monitorHeight = 0;
        if (std::sscanf(monitor.c_str(), "%dx%d", &monitorWidth, &monitorHeight) != 2)
            return false;
        width += monitorWidth;
        height = std::max(height, monitorHeight);
    }
    // The encoder takes OpenGL's rows, from the bottom.
    std::vector<std::uint8_t> rgba;
    // The cast comes first so that the product is worked out in size_t, not int.
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const Rgb colour = colourAt(x, y);
            rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, 255});
        }
    std::string png;
    if (!pngEncodeFrame(width, height, rgba, png))
        return false;
    std::ofstream file(path, std::ios::binary);
    file << png;
    // The stream buffers, so a full disk may show only at the flush; its result is the one that
    // counts.
    return static_cast<bool>(file.flush());
}

// The kernel cuts this name to 15 characters, so only names up to that length can be compared
// whole; "gnome-shell" and "quorvane" fit. A process that is gone gives an empty name.
std::string commandOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

// A method call on the shell's session bus that takes no arguments and whose reply is read by
// read; false when the call or the reading fails.
template <typename Read>
bool callShell(sd_bus* bus, const char* destination, const char* path, const char* interface,
               const char* method, Read read) {
    // Before the connection is up, callers get false instead of a call on a null bus.
    if (bus == nullptr)
        return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called =
        sd_bus_call_method(bus, destination, path, interface, method, &error, &reply, "");
    sd_bus_error_free(&error);
    // read runs only on a reply that came. The reply is released straight after, so read must copy
    // whatever it wants to keep, strings and arrays included.
    const bool ok = called >= 0 && read(reply);
    sd_bus_message_unref(reply);
    return ok;
}

} // namespace

// Tells whether a process has finished even when its parent has not collected it yet. Such a
// zombie still has its /proc entry, so a missing file and the state Z both count as ended.
bool processEnded(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return true;
    // A process name may itself hold a parenthesis, so the search is for the last one: in "12 (a)
    // b) Z 1" it finds the one before Z. The state letter follows after one space.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && line.compare(nameEnd, 4, ") Z ") == 0;
}

// Each step needs the one before it, and the first that fails ends the construction. A missing
// shell sets skipText, so that a test can tell it from a failure.
GnomeShellServer::GnomeShellServer(const GnomeShellOptions& options) : runtime("quorvane-gnome") {
    if (system("command -v gnome-shell >/dev/null 2>&1") != 0) {
        skipText = "gnome-shell is not installed (scripts/install-deps.sh test installs it)";
        return;
    }
    prepareHome(options);
    // The watch starts before any process does, so that no picture is missed. It does not block,
    // since picturesMade() reads until nothing is left.
    pictureWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pictureWatch < 0 || inotify_add_watch(pictureWatch, runtime.path().c_str(), IN_CREATE) < 0)
        failureText = "cannot watch the runtime folder " + runtime.path();
    if (!failureText.empty() || !startSystemBus() ||
        (options.screenShield &&
         !startStandIn("display-manager", runtime.path() + "/system_bus", displayManagerPid)))
        return;
    startShell(options);
    if (sessionPid < 0)
        return;
    if (!waitUntilReady(options))
        return;
    // Under load a nudge can still come late, and a run start while the shell does: it ends on
    // the next nudge, and its pictures do not count.
    const auto deadline = Clock::now() + startLimit;
    while (!saverProcesses().empty()) {
        if (Clock::now() > deadline) {
            failureText = "a saver of the shell's start did not end";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reads the events still waiting before the count is cleared. With the reset alone, pictures
    // of the start would be counted at the next call.
    picturesMade();
    pictureCount = 0;
}

GnomeShellServer::~GnomeShellServer() {
    if (pictureWatch >= 0)
        close(pictureWatch);
    sd_bus_flush_close_unref(bus);
    stopServerProcess(sessionPid, stopLimit);
    stopServerProcess(displayManagerPid, stopLimit);
    stopServerProcess(sessionManagerPid, stopLimit);
    stopServerProcess(systemBusPid, stopLimit);
}

// Writes everything the shell and the buses read at their start, so it must finish before any of
// them runs. The tree changes owner last, when all of its files exist. Failures are left in
// failureText, which the constructor checks.
void GnomeShellServer::prepareHome(const GnomeShellOptions& options) {
    const std::string home = runtime.path();
    const std::string extension = home + "/.local/share/gnome-shell/extensions/" + kUuid;
    std::error_code error;
    fs::create_directories(extension, error);
    fs::copy(QUORVANE_GNOME_EXTENSION_DIR, extension, fs::copy_options::recursive, error);
    // The test interface is added to the copy, not to the extension's source folder. It is copied
    // whatever options.testBus says; that option only sets the variable in startShell().
    if (!error)
        fs::copy_file(QUORVANE_SUPPORT_SOURCE_DIR "/data/gnome-shell-extension/testBus.js",
                      extension + "/testBus.js", error);
    if (error) {
        failureText = "cannot copy the extension into " + extension + ": " + error.message();
        return;
    }
    // The settings in GLib's key file, which the shell reads at its start without dconf.
    std::string settings = std::string("[org/gnome/shell]\nenabled-extensions=['") + kUuid +
                           "']\ndisable-user-extensions=false\n"
                           "[org/gnome/shell/extensions/quorvane]\nidle-delay=" +
                           std::to_string(options.idleDelaySeconds) + "\n";
    if (options.background) {
        const std::string picture = home + "/background.png";
        if (!writeBackground(picture, options.monitors, options.background)) {
            failureText = "cannot write the background " + picture;
            return;
        }
        // The spanned option lays one picture over all monitors together, which is why
        // writeBackground() paints the whole box.
        settings += "[org/gnome/desktop/background]\npicture-uri='file://" + picture +
                    "'\npicture-uri-dark='file://" + picture + "'\npicture-options='spanned'\n";
    }
    // GLib finds this file through HOME and the keyfile backend that startShell() sets.
    writeFile(home + "/.config/glib-2.0/settings/keyfile", settings);
    fs::create_directories(home + "/bin");
    // The link's folder stands first on the shell's PATH. Leaving the link out is how a test gets
    // a shell without this build's saver.
    if (options.saverOnPath)
        fs::create_symlink(QUORVANE_SAVER_BINARY, home + "/bin/quorvane", error);
    writeFile(home + "/system.conf", busConfig("system", home + "/system_bus"));
    writeFile(home + "/session.conf", busConfig("session", home + "/session_bus"));
    // error can only come from the link here, as the earlier use of it has been checked above.
    if (error || !giveTreeToServerUser(home))
        failureText = "cannot lay out the shell's home " + home;
}

bool GnomeShellServer::startSystemBus() {
    const std::string home = runtime.path();
    systemBusPid = startServerProcess(
        {"dbus-daemon", "--config-file=" + home + "/system.conf", "--nofork"}, environmentWith({}),
        home + "/system-bus.log");
    const auto deadline = Clock::now() + startLimit;
    // The daemon gives no other sign, so its socket file is awaited. Each pass also asks, without
    // waiting, whether the daemon has ended, so that a bad start is reported at once and not after
    // the limit.
    while (!fs::exists(home + "/system_bus")) {
        int status = 0;
        if (systemBusPid < 0 || waitForServerExit(systemBusPid, std::chrono::milliseconds(0), status)) {
            // The process is gone, so its number is dropped and the destructor does not act on it.
            systemBusPid = -1;
            failureText = "dbus-daemon did not start: " + readFileBytes(home + "/system-bus.log");
            return false;
        }
        if (Clock::now() > deadline) {
            failureText = "dbus-daemon did not listen within a minute";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Starts the helper in one role on the bus at socket and returns once it can be relied on. pid is
// the caller's member, so the destructor stops the process also when a later step fails.
bool GnomeShellServer::startStandIn(const std::string& role, const std::string& socket,
                                    pid_t& pid) {
    const std::string log = runtime.path() + "/" + role + ".log";
    pid = startServerProcess({QUORVANE_GNOME_STAND_IN, role, "unix:path=" + socket},
                             environmentWith({}), log);
    const auto deadline = Clock::now() + startLimit;
    // The helper's log is read again on each pass until the word ready is in it. A process that is
    // merely running may not have taken its place on the bus yet.
    while (readFileBytes(log).find("ready") == std::string::npos) {
        int status = 0;
        if (pid < 0 || waitForServerExit(pid, std::chrono::milliseconds(0), status) ||
            Clock::now() > deadline) {
            failureText = "the " + role + " stand-in did not start: " + readFileBytes(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// dbus-run-session starts the session bus and runs the shell as its child. sessionPid is therefore
// the wrapper's number, and shellPid() looks up the shell's own.
void GnomeShellServer::startShell(const GnomeShellOptions& options) {
    const std::string home = runtime.path();
    std::vector<std::string> arguments = {"dbus-run-session",
                                          "--config-file=" + home + "/session.conf",
                                          "--",
                                          "gnome-shell",
                                          "--headless",
                                          "--wayland",
                                          "--no-x11",
                                          "--wayland-display=wayland-quorvane"};
    // One option and value pair for each monitor, in the order that writeBackground() sets them
    // side by side.
    for (const std::string& monitor : options.monitors) {
        arguments.push_back("--virtual-monitor");
        arguments.push_back(monitor);
    }
    // HOME and the runtime folder are the same folder, which is also the one the inotify watch is
    // on. The system bus address leads to the test's own bus, not the machine's.
    std::map<std::string, std::optional<std::string>> environment = {
        {"HOME", home},
        {"XDG_RUNTIME_DIR", home},
        {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + home + "/system_bus"},
        {"GSETTINGS_BACKEND", "keyfile"},
        {"PATH", home + "/bin:/usr/bin:/bin"},
        // No accessibility bus to start.
        {"NO_AT_BRIDGE", "1"},
        {"GTK_A11Y", "none"},
        {"QUORVANE_TEST_GNOME_BUS", options.testBus ? std::optional<std::string>("1") : std::nullopt},
    };
    // These would tie the shell to the desktop the test is run from. An inherited XDG_CONFIG_HOME,
    // for one, would have GLib look for the key file elsewhere than prepareHome() wrote it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_DATA_DIRS", "DBUS_SESSION_BUS_ADDRESS", "QUORVANE_PLATFORM"})
        environment[name] = std::nullopt;
    sessionPid = startServerProcess(arguments, environmentWith(environment), home + "/shell.log");
    if (sessionPid < 0)
        failureText = "cannot start dbus-run-session";
}

bool GnomeShellServer::waitUntilReady(const GnomeShellOptions& options) {
    const std::string address = "unix:path=" + runtime.path() + "/session_bus";
    const auto deadline = Clock::now() + startLimit;
    auto nextNudge = Clock::now();
    double nudge = 1;
    while (true) {
        int status = 0;
        if (waitForServerExit(sessionPid, std::chrono::milliseconds(0), status)) {
            sessionPid = -1;
            // A shell that ends by itself during its start counts as a machine that cannot run it,
            // so this is a skip; a shell that runs but never gets ready is a failure.
            skipText = "GNOME Shell cannot run here, it ended at its start:\n" + logTail();
            return false;
        }
        if (bus == nullptr && fs::exists(runtime.path() + "/session_bus")) {
            if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
                sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
                // The socket file can be there before the bus accepts connections. The call
                // returns null, so the next pass begins again with a new connection.
                bus = sd_bus_flush_close_unref(bus);
            }
            // Mutter follows the session manager from when it appears on the bus.
            if (bus != nullptr && options.idleInhibited &&
                !startStandIn("idle-inhibitor", runtime.path() + "/session_bus",
                              sessionManagerPid))
                return false;
        }
        // Input until the shell is ready, so that no idle delay passes while it starts, however
        // long that takes.
        if (bus != nullptr && remoteSession.empty())
            startRemoteDesktop();
        if (!remoteSession.empty() && Clock::now() > nextNudge) {
            movePointer(nudge, 0);
            // The moves go 1, -1, 1 and so on, so the pointer stays within a pixel of its place
            // however long the start takes.
            nudge = -nudge;
            nextNudge = Clock::now() + std::chrono::milliseconds(300);
        }
        ShellState shown;
        // With the test interface the shell itself says when it is ready; without it the
        // extension's state has to do. The last nudge makes the idle time start from here, not
        // from up to 300 ms earlier.
        if (!remoteSession.empty() &&
            (options.testBus ? state(shown) && shown.ready : extensionState() == 1))
            return movePointer(nudge, 0);
        if (Clock::now() > deadline) {
            failureText = "GNOME Shell was not up with the extension and the remote desktop "
                          "interface within a minute:\n" +
                          logTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Creates a session and starts it; input can be sent only to a started one. remoteSession holds
// its object path and doubles as the flag for success: it is emptied when either call fails, which
// makes waitUntilReady() try again.
bool GnomeShellServer::startRemoteDesktop() {
    const bool created = callShell(bus, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                                   kRemoteDesktop, "CreateSession", [this](sd_bus_message* reply) {
                                       const char* path = nullptr;
                                       if (sd_bus_message_read(reply, "o", &path) < 0)
                                           return false;
                                       // path points into the reply, so the assignment to a string
                                       // is what keeps it.
                                       remoteSession = path;
                                       return true;
                                   });
    if (created && callShell(bus, kRemoteDesktop, remoteSession.c_str(),
                             "org.gnome.Mutter.RemoteDesktop.Session", "Start",
                             [](sd_bus_message*) { return true; }))
        return true;
    remoteSession.clear();
    return false;
}

std::string GnomeShellServer::log() const {
    return readFileBytes(runtime.path() + "/shell.log");
}

std::string GnomeShellServer::logTail() const {
    std::istringstream text(log());
    std::deque<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
        if (lines.size() > 15)
            lines.pop_front();
    }
    std::string tail;
    for (const std::string& line : lines)
        tail += "  " + line + "\n";
    return tail;
}

// The reply holds an encoded picture file as bytes. fmemopen presents them as a file for the
// loader without a copy, which works because loading ends before callShell() releases the reply.
bool GnomeShellServer::screen(RgbPicture& picture) {
    return callShell(bus, "org.gnome.Shell", kTestPath, kTestInterface, "Screen",
                     [&picture](sd_bus_message* reply) {
                         const void* bytes = nullptr;
                         size_t size = 0;
                         // An empty array is turned down here, since there is no picture to open.
                         if (sd_bus_message_read_array(reply, 'y', &bytes, &size) < 0 || size == 0)
                             return false;
                         std::FILE* file = fmemopen(const_cast<void*>(bytes), size, "rb");
                         if (file == nullptr)
                             return false;
                         const bool loaded = pictureLoadOpenFile(file, picture);
                         std::fclose(file);
                         return loaded;
                     });
}

// An empty list means either no windows or a call that failed; state() can tell whether the
// interface answers.
std::vector<ShellWindow> GnomeShellServer::windows() {
    std::vector<ShellWindow> list;
    callShell(bus, "org.gnome.Shell", kTestPath, kTestInterface, "Windows",
              [&list](sd_bus_message* reply) {
                  if (sd_bus_message_enter_container(reply, 'a', "(siiiiiibb)") < 0)
                      return false;
                  const char* appId = nullptr;
                  // sd-bus writes a D-Bus boolean as an int, so fullscreen and above cannot be
                  // read straight into bool members.
                  int pid = 0, fullscreen = 0, above = 0;
                  ShellWindow window;
                  // The read gives 0 at the end of the array and a negative number on an error.
                  // Both end the loop, and the windows read before stay in the list.
                  while (sd_bus_message_read(reply, "(siiiiiibb)", &appId, &pid, &window.x,
                                             &window.y, &window.width, &window.height,
                                             &window.monitor, &fullscreen, &above) > 0) {
                      window.appId = appId;
                      window.pid = pid;
                      window.fullscreen = fullscreen != 0;
                      window.above = above != 0;
                      list.push_back(window);
                  }
                  return true;
              });
    return list;
}

// shown is changed only when all three values were read, so a caller's earlier state survives a
// failed call.
bool GnomeShellServer::state(ShellState& shown) {
    return callShell(bus, "org.gnome.Shell", kTestPath, kTestInterface, "State",
                     [&shown](sd_bus_message* reply) {
                         int ready = 0, topBar = 0, held = 0;
                         if (sd_bus_message_read(reply, "bbb", &ready, &topBar, &held) < 0)
                             return false;
                         shown = {ready != 0, topBar != 0, held != 0};
                         return true;
                     });
}

// Both values are 64-bit, as the type string "xx" demands of the variables behind the pointers.
bool GnomeShellServer::times(std::int64_t& idleAt, std::int64_t& shownAt) {
    return callShell(bus, "org.gnome.Shell", kTestPath, kTestInterface, "Times",
                     [&](sd_bus_message* reply) {
                         return sd_bus_message_read(reply, "xx", &idleAt, &shownAt) >= 0;
                     });
}

// Sends the press and then the release, each waiting for the shell's answer, so both have been
// taken when this returns true. It needs the session that startRemoteDesktop() opened.
bool GnomeShellServer::pressKey(unsigned keysym) {
    for (const int pressed : {1, 0}) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int called = sd_bus_call_method(bus, kRemoteDesktop, remoteSession.c_str(),
                                              "org.gnome.Mutter.RemoteDesktop.Session",
                                              "NotifyKeyboardKeysym", &error, nullptr, "ub",
                                              keysym, pressed);
        sd_bus_error_free(&error);
        if (called < 0)
            return false;
    }
    return true;
}

// The motion is relative to where the pointer is. The arguments go through a variadic call, so
// they must be doubles to match "dd"; an int would not be converted.
bool GnomeShellServer::movePointer(double dx, double dy) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int called = sd_bus_call_method(bus, kRemoteDesktop, remoteSession.c_str(),
                                          "org.gnome.Mutter.RemoteDesktop.Session",
                                          "NotifyPointerMotionRelative", &error, nullptr, "dd",
                                          dx, dy);
    sd_bus_error_free(&error);
    return called >= 0;
}

bool GnomeShellServer::disableExtension() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int disabled = 0;
    const int called =
        sd_bus_call_method(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                           "DisableExtension", &error, &reply, "s", kUuid);
    // Two answers count: that the call went through, and that the shell says it disabled the
    // extension.
    const bool ok = called >= 0 && sd_bus_message_read(reply, "b", &disabled) >= 0 && disabled;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return ok;
}

// Walks the dictionary of the extension's properties for its state. The result is -1 without a
// connection, on a failed call or when there is no such key.
int GnomeShellServer::extensionState() {
    if (bus == nullptr)
        return -1;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int found = -1;
    if (sd_bus_call_method(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                           "GetExtensionInfo", &error, &reply, "s", kUuid) >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sv}") > 0) {
        while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
            const char* key = nullptr;
            double value = 0;
            if (sd_bus_message_read(reply, "s", &key) < 0)
                break;
            // The number arrives as a double inside a variant, so 1.0 becomes the 1 that
            // waitUntilReady() compares with.
            if (std::string(key) == "state" && sd_bus_message_read(reply, "v", "d", &value) >= 0)
                found = static_cast<int>(value);
            else
                sd_bus_message_skip(reply, "v");
            // Each entry must be read or skipped to its end before it can be left, and left before
            // the next can be entered.
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return found;
}

// True means that the shell answered the call. Whether the lock is showing is for
// screenShieldActive() to tell.
bool GnomeShellServer::lockScreen() {
    return callShell(bus, "org.gnome.Shell", "/org/gnome/ScreenSaver",
                     "org.gnome.ScreenSaver", "Lock", [](sd_bus_message*) { return true; });
}

// False also when the call fails, so a test that waits for the shield to go should know that the
// shell is still there.
bool GnomeShellServer::screenShieldActive() {
    int active = 0;
    return callShell(bus, "org.gnome.Shell", "/org/gnome/ScreenSaver",
                     "org.gnome.ScreenSaver", "GetActive",
                     [&active](sd_bus_message* reply) {
                         return sd_bus_message_read(reply, "b", &active) >= 0;
                     }) &&
           active != 0;
}

// Returns the total since the constructor cleared it, not the number since the last call. The loop
// ends when the read finds nothing more waiting.
int GnomeShellServer::picturesMade() {
    // The buffer is read as inotify_event records, hence the alignment.
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(pictureWatch, events, sizeof events)) > 0) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name).rfind("quorvane-desktop-", 0) == 0)
                ++pictureCount;
            // Records vary in length, as the name is padded and its length counts the padding: a
            // record of 16 bytes with a len of 32 puts the next one 48 bytes on.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return pictureCount;
}

// The session's wrapper has the bus daemon as a child too, so the shell is picked by name. The
// result is -1 before the shell runs and after it is gone.
pid_t GnomeShellServer::shellPid() const {
    if (sessionPid < 0)
        return -1;
    for (const pid_t child : childrenOf(sessionPid))
        if (commandOf(child) == "gnome-shell")
            return child;
    return -1;
}

// Looks only at direct children of the shell. Savers that ended but were not collected keep their
// name in /proc, so they are left out by processEnded().
std::vector<pid_t> GnomeShellServer::saverProcesses() const {
    std::vector<pid_t> savers;
    const pid_t shell = shellPid();
    if (shell < 0)
        return savers;
    for (const pid_t child : childrenOf(shell))
        if (commandOf(child) == "quorvane" && !processEnded(child))
            savers.push_back(child);
    return savers;
}

// Ends the shell alone; the wrapper is still the destructor's to stop. The number is looked up
// once, because shellPid() may find nothing after the end. The shell is not this process's child,
// so its end is watched through /proc and not awaited.
bool GnomeShellServer::endShell(std::chrono::milliseconds limit) {
    const pid_t shell = shellPid();
    if (shell < 0)
        return false;
    kill(shell, SIGTERM);
    const auto deadline = Clock::now() + limit;
    while (!processEnded(shell)) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
