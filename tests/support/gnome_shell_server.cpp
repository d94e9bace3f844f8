// SPDX-License-Identifier: MIT
#include "support/gnome_shell_server.h"

#include "support/file_bytes.h"
#include "support/unprivileged_server.h"

#include <systemd/sd-bus.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto startLimit = std::chrono::seconds(60);
constexpr auto stopLimit = std::chrono::seconds(10);
constexpr const char* kUuid = "quorvane@pellmarch";
constexpr const char* kTestPath = "/org/pellmarch/Quorvane/Test";
constexpr const char* kTestInterface = "org.pellmarch.Quorvane.Test";
constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";

// A bus of the tests' own: anyone may connect (the shell runs as another user than a root
// test), own any name and send anything; no service is started on demand.
std::string busConfig(const std::string& type, const std::string& socket) {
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
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Every file and folder under root given to the user the shell runs as.
bool giveTreeToServerUser(const std::string& root) {
    bool given = giveToServerUser(root);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        given = giveToServerUser(entry.path().string()) && given;
    return given;
}

// A method call on the shell's session bus that takes no arguments and whose reply is read by
// read; false when the call or the reading fails.
template <typename Read>
bool callShell(sd_bus* bus, const char* destination, const char* path, const char* interface,
               const char* method, Read read) {
    if (bus == nullptr)
        return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called =
        sd_bus_call_method(bus, destination, path, interface, method, &error, &reply, "");
    sd_bus_error_free(&error);
    const bool ok = called >= 0 && read(reply);
    sd_bus_message_unref(reply);
    return ok;
}

} // namespace

GnomeShellServer::GnomeShellServer(const GnomeShellOptions& options) : runtime("quorvane-gnome") {
    if (system("command -v gnome-shell >/dev/null 2>&1") != 0) {
        skipText = "gnome-shell is not installed (scripts/install-deps.sh test installs it)";
        return;
    }
    prepareHome(options);
    pictureWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pictureWatch < 0 || inotify_add_watch(pictureWatch, runtime.path().c_str(), IN_CREATE) < 0)
        failureText = "cannot watch the runtime folder " + runtime.path();
    if (!failureText.empty() || !startSystemBus())
        return;
    startShell(options);
    if (sessionPid < 0)
        return;
    if (waitUntilReady(options.testBus))
        startRemoteDesktop();
}

GnomeShellServer::~GnomeShellServer() {
    if (pictureWatch >= 0)
        close(pictureWatch);
    sd_bus_flush_close_unref(bus);
    stopServerProcess(sessionPid, stopLimit);
    stopServerProcess(systemBusPid, stopLimit);
}

void GnomeShellServer::prepareHome(const GnomeShellOptions& options) {
    const std::string home = runtime.path();
    const std::string extension = home + "/.local/share/gnome-shell/extensions/" + kUuid;
    std::error_code error;
    fs::create_directories(extension, error);
    fs::copy(QUORVANE_GNOME_EXTENSION_DIR, extension, fs::copy_options::recursive, error);
    if (!error)
        fs::copy_file(QUORVANE_SUPPORT_SOURCE_DIR "/data/gnome-shell-extension/testBus.js",
                      extension + "/testBus.js", error);
    if (error) {
        failureText = "cannot copy the extension into " + extension + ": " + error.message();
        return;
    }
    // The settings in GLib's key file, which the shell reads at its start without dconf.
    writeFile(home + "/.config/glib-2.0/settings/keyfile",
              std::string("[org/gnome/shell]\nenabled-extensions=['") + kUuid +
                  "']\ndisable-user-extensions=false\n"
                  "[org/gnome/shell/extensions/quorvane]\nidle-delay=" +
                  std::to_string(options.idleDelaySeconds) + "\n");
    fs::create_directories(home + "/bin");
    if (options.saverOnPath)
        fs::create_symlink(QUORVANE_SAVER_BINARY, home + "/bin/quorvane", error);
    writeFile(home + "/system.conf", busConfig("system", home + "/system_bus"));
    writeFile(home + "/session.conf", busConfig("session", home + "/session_bus"));
    if (error || !giveTreeToServerUser(home))
        failureText = "cannot lay out the shell's home " + home;
}

bool GnomeShellServer::startSystemBus() {
    const std::string home = runtime.path();
    systemBusPid = startServerProcess(
        {"dbus-daemon", "--config-file=" + home + "/system.conf", "--nofork"}, environmentWith({}),
        home + "/system-bus.log");
    const auto deadline = Clock::now() + startLimit;
    while (!fs::exists(home + "/system_bus")) {
        int status = 0;
        if (systemBusPid < 0 || waitForServerExit(systemBusPid, std::chrono::milliseconds(0), status)) {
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
    for (const std::string& monitor : options.monitors) {
        arguments.push_back("--virtual-monitor");
        arguments.push_back(monitor);
    }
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
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_DATA_DIRS", "DBUS_SESSION_BUS_ADDRESS", "QUORVANE_PLATFORM"})
        environment[name] = std::nullopt;
    sessionPid = startServerProcess(arguments, environmentWith(environment), home + "/shell.log");
    if (sessionPid < 0)
        failureText = "cannot start dbus-run-session";
}

bool GnomeShellServer::waitUntilReady(bool testBus) {
    const std::string address = "unix:path=" + runtime.path() + "/session_bus";
    const auto deadline = Clock::now() + startLimit;
    while (true) {
        int status = 0;
        if (waitForServerExit(sessionPid, std::chrono::milliseconds(0), status)) {
            sessionPid = -1;
            skipText = "GNOME Shell cannot run here, it ended at its start:\n" + logTail();
            return false;
        }
        if (bus == nullptr && fs::exists(runtime.path() + "/session_bus")) {
            if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
                sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
                bus = sd_bus_flush_close_unref(bus);
            }
        }
        ShellState shown;
        if (testBus ? state(shown) && shown.ready : extensionState() == 1)
            return true;
        if (Clock::now() > deadline) {
            failureText = "GNOME Shell was not up with the extension within a minute:\n" + logTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool GnomeShellServer::startRemoteDesktop() {
    const bool created = callShell(bus, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                                   kRemoteDesktop, "CreateSession", [this](sd_bus_message* reply) {
                                       const char* path = nullptr;
                                       if (sd_bus_message_read(reply, "o", &path) < 0)
                                           return false;
                                       remoteSession = path;
                                       return true;
                                   });
    if (!created ||
        !callShell(bus, kRemoteDesktop, remoteSession.c_str(),
                   "org.gnome.Mutter.RemoteDesktop.Session", "Start",
                   [](sd_bus_message*) { return true; })) {
        failureText = "cannot start a remote desktop session for the input:\n" + logTail();
        return false;
    }
    return true;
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

bool GnomeShellServer::movePointer(double dx, double dy) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int called = sd_bus_call_method(bus, kRemoteDesktop, remoteSession.c_str(),
                                          "org.gnome.Mutter.RemoteDesktop.Session",
                                          "NotifyPointerMotionRelative", &error, nullptr, "dd",
                                          dx, dy);
    sd_bus_error_free(&error);
    return called >= 0;
}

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
            if (std::string(key) == "state" && sd_bus_message_read(reply, "v", "d", &value) >= 0)
                found = static_cast<int>(value);
            else
                sd_bus_message_skip(reply, "v");
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return found;
}

int GnomeShellServer::picturesMade() {
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(pictureWatch, events, sizeof events)) > 0) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name).rfind("quorvane-desktop-", 0) == 0)
                ++pictureCount;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return pictureCount;
}
