// SPDX-License-Identifier: MIT
#include "support/sway_server.h"

#include "support/unprivileged_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto startLimit = std::chrono::seconds(20);
constexpr auto stopLimit = std::chrono::seconds(5);

// The result points into strings and owns nothing: strings must outlive it and stay unchanged
// while it is in use. The closing null pointer is how argv and envp mark their end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& text : strings)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

SwayServer::SwayServer(int width, int height) : runtime("quorvane-sway") {
    start(width, height);
}

void SwayServer::start(int width, int height) {
    const std::string folder = runtime.path();
    if (!giveToServerUser(folder)) {
        failureText = "cannot give the runtime folder " + folder + " to the user nobody";
        return;
    }
    const std::string configPath = folder + "/config";
    {
        std::ofstream config(configPath);
        // Windows without borders or title bars fill their outputs from the corner.
        config << "xwayland disable\n"
               << "default_border none\n"
               << "output HEADLESS-1 mode " << width << "x" << height << " position 0 0\n";
    }
    chmod(configPath.c_str(), 0644);
    // The IPC path is chosen here and handed to sway through SWAYSOCK, so it is known in advance;
    // the Wayland socket's name is sway's choice and has to be looked for below.
    ipcSocketPath = folder + "/sway-ipc.sock";
    const std::vector<std::string> environment = environmentWith({
        {"HOME", folder},
        {"XDG_RUNTIME_DIR", folder},
        {"SWAYSOCK", ipcSocketPath},
        {"WLR_BACKENDS", "headless"},
        {"WLR_RENDERER", "pixman"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"DISPLAY", std::nullopt},
        {"XDG_CONFIG_HOME", std::nullopt},
    });
    serverPid = startServerProcess({"sway", "-c", configPath}, environment, folder + "/sway.log");
    if (serverPid < 0) {
        failureText = "cannot start sway";
        return;
    }
    const auto deadline = Clock::now() + startLimit;
    while (true) {
        int status = 0;
        // WNOHANG makes this return 0 while sway still runs. Once it returns the pid, the process
        // is reaped and its number may be given to another one, so serverPid goes back to -1 and
        // pause and resume send no signal.
        if (waitpid(serverPid, &status, WNOHANG) == serverPid) {
            serverPid = -1;
            failureText = WIFEXITED(status) && WEXITSTATUS(status) == 127
                              ? "cannot run sway (is it installed?)"
                              : "sway ended at start:\n" + logTail();
            return;
        }
        // Repeated each round until a socket turns up. The is_socket test passes over plain files
        // with the same prefix, such as the lock file "wayland-1.lock".
        if (socketPath.empty()) {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_socket() && entry.path().filename().string().rfind("wayland-", 0) == 0)
                    socketPath = entry.path().string();
        }
        // A socket in the folder does not yet mean that sway serves requests; an answered
        // get_outputs does. Returning here leaves failureText empty, which is what started()
        // reports as success.
        if (!socketPath.empty() && runClient({"swaymsg", "-q", "-t", "get_outputs"}))
            return;
        // serverPid stays set after a timeout, so the destructor still ends the process.
        if (Clock::now() > deadline) {
            failureText = "sway did not answer within 20 s:\n" + logTail();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SwayServer::~SwayServer() {
    stopServerProcess(serverPid, stopLimit);
}

void SwayServer::pause() const {
    if (serverPid > 0)
        kill(serverPid, SIGSTOP);
}

void SwayServer::resume() const {
    if (serverPid > 0)
        kill(serverPid, SIGCONT);
}

std::string SwayServer::logTail() const {
    std::ifstream log(runtime.path() + "/sway.log");
    std::deque<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
        // Keeps the last ten lines: the eleventh pushes out the first.
        if (lines.size() > 10)
            lines.pop_front();
    }
    std::string tail;
    for (const std::string& line : lines)
        tail += "  " + line + "\n";
    return tail;
}

std::map<std::string, std::optional<std::string>> SwayServer::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime.path()},
            {"WAYLAND_DISPLAY", socketPath},
            {"SWAYSOCK", ipcSocketPath},
            {"DISPLAY", std::nullopt}};
}

// Starts the program with its standard output on a pipe, reads the pipe to its end and only then
// waits for the exit status. The order matters: a client that prints more than the pipe holds, as
// grim does with a picture, would block for ever if nobody read while this process waited.
bool SwayServer::runClient(const std::vector<std::string>& arguments, std::string* output) const {
    int pipeEnds[2];
    // Close-on-exec keeps both original ends out of the client; the copy that dup2 makes as its
    // standard output does not inherit the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environment = environmentWith(clientEnvironment());
    std::vector<char*> argv = pointers(argumentCopy);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const bool spawned =
        posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // As long as this process held a write end itself, the read below would never see the end of
    // the output.
    close(pipeEnds[1]);
    std::string printed;
    char chunk[65536];
    ssize_t got;
    // A read interrupted by a signal is tried again; 0, the end of the output, or another error
    // stops the loop.
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            printed.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    // Tested only here so that the pipe is closed on both paths. When nothing was spawned, no
    // writer is left and the loop above ends at once.
    if (!spawned)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The output is handed over whatever the exit status, so a caller has to look at the result
    // before using it.
    if (output != nullptr)
        *output = std::move(printed);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SwayServer::command(const std::string& text) const {
    return runClient({"swaymsg", "-q", text});
}

std::vector<std::string> SwayServer::outputNames() const {
    std::string listing;
    std::vector<std::string> names;
    if (!runClient({"swaymsg", "-r", "-t", "get_outputs"}, &listing))
        return names;
    // Picks the names out of the raw JSON without a parser: "name": "HEADLESS-1" yields HEADLESS-1
    // through the capture group, and an empty name does not match.
    const std::regex name("\"name\":\\s*\"([^\"]+)\"");
    for (auto at = std::sregex_iterator(listing.begin(), listing.end(), name);
         at != std::sregex_iterator(); ++at)
        names.push_back((*at)[1]);
    return names;
}

std::string SwayServer::addOutput(int width, int height) {
    // create_output does not say what it made, so the new output is the first name that is listed
    // afterwards and was not listed before.
    const std::vector<std::string> before = outputNames();
    if (!command("create_output"))
        return "";
    for (const std::string& name : outputNames()) {
        if (std::find(before.begin(), before.end(), name) != before.end())
            continue;
        const std::string mode = std::to_string(width) + "x" + std::to_string(height);
        // When sway refuses the mode, the result is empty although the output has been created and
        // stays.
        return command("output " + name + " mode " + mode) ? name : "";
    }
    return "";
}

bool SwayServer::typeKeys(const std::vector<std::string>& wtypeArguments) const {
    // wtype carries out its arguments in order, so the pause must stand before the caller's keys.
    std::vector<std::string> arguments = {"wtype", "-s", "200"};
    arguments.insert(arguments.end(), wtypeArguments.begin(), wtypeArguments.end());
    return runClient(arguments);
}
