// SPDX-License-Identifier: MIT
#include "support/portal_bus.h"

#include "support/file_bytes.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto startLimit = std::chrono::seconds(10);
constexpr auto stopLimit = std::chrono::seconds(5);

// Ends a child and reaps it. Pids of zero or below are skipped: busPid and portalPid are -1 until
// a fork succeeds, and kill() would take -1 as every process it may signal.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + stopLimit;
    int status = 0;
    // waitpid gives 0 while the child still runs, so the loop ends as soon as it is reaped. After
    // 5 seconds SIGKILL follows, and the blocking wait then collects it.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

PortalBus::PortalBus() : folder("quorvane-portal-bus") {
    const std::string configPath = folder.path() + "/bus.conf";
    {
        // The inner block closes the stream, which flushes the configuration to disk before
        // dbus-daemon reads it.
        std::ofstream config(configPath);
        config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                  "1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig>\n"
                  "  <type>session</type>\n"
                  "  <listen>unix:path="
               << folder.path()
               << "/bus</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n";
    }
    const std::string log = folder.path() + "/bus.log";
    // dbus-daemon prints the address once it listens.
    busAddress = startReading(
        {"dbus-daemon", "--config-file=" + configPath, "--nofork", "--print-address"}, log, busPid);
    if (busAddress.empty())
        failureText =
            "dbus-daemon did not start (is the package dbus installed?): " + readFileBytes(log);
}

PortalBus::~PortalBus() {
    // The portal goes first, as it exits with an error once its bus is gone. The folder, a member,
    // is destroyed only after both have ended.
    stop(portalPid);
    stop(busPid);
}

bool PortalBus::startPortal(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {program, "--address", busAddress};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string log = folder.path() + "/portal.log";
    if (startReading(command, log, portalPid) == "ready")
        return true;
    failureText = "the stand-in portal did not start: " + readFileBytes(log);
    return false;
}

std::string PortalBus::startReading(const std::vector<std::string>& arguments,
                                    const std::string& errorLog, pid_t& pid) {
    int output[2];
    // Close-on-exec keeps the pipe's own descriptors out of the started program; the copy dup2
    // puts on standard output stays open.
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> strings = arguments;
    std::vector<char*> argv;
    // The pointers lead into strings, which therefore must not change or go away before execvp.
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        // Goes with the test process, even one that aborts.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(output[1], STDOUT_FILENO);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a child that dies or cannot exec gives end of file here,
    // not a wait for the full limit.
    close(output[1]);
    if (log >= 0)
        close(log);
    std::string line;
    const auto deadline = Clock::now() + startLimit;
    while (pid > 0 && line.find('\n') == std::string::npos) {
        // Each poll gets only what is left of the limit: if bytes without a newline arrive after 4
        // seconds, the next waits at most 6.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable = {output[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char bytes[256];
        const ssize_t got = read(output[0], bytes, sizeof bytes);
        if (got <= 0)
            break;
        line.append(bytes, static_cast<size_t>(got));
    }
    close(output[0]);
    const size_t end = line.find('\n');
    // "ready\n" gives "ready"; a line cut off before its newline counts as none. pid stays set
    // either way, so the destructor still stops the child.
    return end == std::string::npos ? std::string() : line.substr(0, end);
}
