// SPDX-License-Identifier: MIT
#include "support/weston_server.h"

#include "support/unprivileged_server.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The constructor's timeout message spells this limit out as "20 s", so the two have to change
// together.
constexpr auto startLimit = std::chrono::seconds(20);
constexpr auto stopLimit = std::chrono::seconds(5);
constexpr const char* kSocketName = "wayland-weston";

// Whether a client can connect to the socket at path.
bool takesConnections(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // std::string::copy adds no terminator; the zeroed address and the one byte held back keep
    // sun_path null-terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// A file that cannot be opened gives an empty string, so a missing log only shortens the failure
// message.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

WestonServer::WestonServer(int width, int height) : runtime("quorvane-weston") {
    const std::string folder = runtime.path();
    // Weston creates its socket in this folder, so the folder's ownership has to be settled before
    // the server starts.
    if (!giveToServerUser(folder)) {
        failureText = "cannot give the runtime folder " + folder + " to the user nobody";
        return;
    }
    socketPath = folder + "/" + kSocketName;
    const std::vector<std::string> environment = environmentWith({
        {"HOME", folder},
        {"XDG_RUNTIME_DIR", folder},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"DISPLAY", std::nullopt},
        {"XDG_CONFIG_HOME", std::nullopt},
    });
    serverPid = startServerProcess(
        {"weston", "--backend=headless-backend.so", std::string("--socket=") + kSocketName,
         "--width=" + std::to_string(width), "--height=" + std::to_string(height), "--idle-time=0",
         "--no-config"},
        environment, folder + "/weston.log");
    if (serverPid < 0) {
        failureText = "cannot start weston";
        return;
    }
    const auto deadline = Clock::now() + startLimit;
    while (!takesConnections(socketPath)) {
        int status = 0;
        // WNOHANG makes this a poll: it returns 0 while weston runs and its pid once it has ended,
        // so an early exit is reported at once instead of after the whole start limit.
        if (waitpid(serverPid, &status, WNOHANG) == serverPid) {
            // The child has been reaped and its number may go to another process, so the
            // destructor must not pass it on.
            serverPid = -1;
            failureText = WIFEXITED(status) && WEXITSTATUS(status) == 127
                              ? "cannot run weston (is it installed?)"
                              : "weston ended at start:\n" + fileText(folder + "/weston.log");
            return;
        }
        if (Clock::now() > deadline) {
            failureText =
                "weston took no connection within 20 s:\n" + fileText(folder + "/weston.log");
            // serverPid is kept here, since weston is still running and the destructor has to end
            // it.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WestonServer::~WestonServer() {
    // The body runs before the members are destroyed, so the runtime folder's object outlives this
    // call.
    stopServerProcess(serverPid, stopLimit);
}

std::map<std::string, std::optional<std::string>> WestonServer::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime.path()},
            {"WAYLAND_DISPLAY", socketPath},
            {"DISPLAY", std::nullopt}};
}
