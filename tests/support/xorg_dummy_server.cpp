// SPDX-License-Identifier: MIT
// Implements the server with Xorg -config FILE -displayfd N, its input devices left out (the
// test's input is XTest's), and the monitors with xrandr: a mode of each size made
// (--newmode), added to its output (--addmode) and set, the second --right-of the first; the
// screen grows to hold both.
#include "support/xorg_dummy_server.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// With AutoAddDevices off the server does not pick up the machine's own keyboards and mice, whose
// events could otherwise disturb a test.
constexpr const char* kConfig = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 1024
  EndSubSection
EndSection
)";

// Runs words with stdout and stderr to /dev/null and DISPLAY set; true when it exits 0.
bool runQuietly(std::vector<std::string> words, const std::string& display) {
    // words is taken by value because execvp wants writable char pointers: argv points into these
    // strings, which must stay unchanged until the call.
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    if (child < 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait; without the retry the child would stay unreaped and status
    // would still hold 0, which reads as success.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A mode line of width x height at about 60 frames a second; the dummy driver shows nothing, so
// only the sizes matter.
std::vector<std::string> modeLine(const std::string& name, int width, int height) {
    // The blanking added to the visible size: 1024 x 768 gives totals of 1184 x 798 and a clock of
    // 1184 * 798 * 60 / 1e6 = 56.68992 MHz, with horizontal sync from 1040 to 1136 and vertical
    // sync from 778 to 780.
    const int totalWidth = width + 160;
    const int totalHeight = height + 30;
    const double clock = totalWidth * totalHeight * 60.0 / 1e6;
    return {"xrandr",
            "--newmode",
            name,
            std::to_string(clock),
            std::to_string(width),
            std::to_string(width + 16),
            std::to_string(width + 112),
            std::to_string(totalWidth),
            std::to_string(height),
            std::to_string(height + 10),
            std::to_string(height + 12),
            std::to_string(totalHeight)};
}

} // namespace

XorgDummyServer::XorgDummyServer(int leftWidth, int leftHeight, int rightWidth, int rightHeight) {
    if (start() && !addMonitors(leftWidth, leftHeight, rightWidth, rightHeight)) {
        reason = "xrandr could not set two monitors on Xorg's dummy outputs";
        // started() looks at displayName alone, so clearing it reports the failure; the Xorg
        // process itself runs on until the destructor.
        displayName.clear();
    }
}

XorgDummyServer::~XorgDummyServer() {
    // kill with a pid of -1 signals every process the caller may signal, and 0 its whole process
    // group, so a server that was never forked has to be left out here.
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    int status;
    while (waitpid(serverPid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool XorgDummyServer::start() {
    struct stat driver {};
    if (stat(kDummyDriver, &driver) != 0) {
        reason = "Xorg's dummy video driver is not installed (xserver-xorg-video-dummy)";
        return false;
    }
    if (geteuid() != 0) {
        reason = "Xorg takes a configuration file of the test's own only from root";
        return false;
    }
    const std::string config = folder.path() + "/xorg.conf";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Xorg reads it.
    std::ofstream(config) << kConfig;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    serverPid = fork();
    if (serverPid == 0) {
        close(pipeEnds[0]);
        // The setting survives execvp, so Xorg is told to end even when the test process dies
        // without running the destructor.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // Each xrandr run is a client that connects and leaves again; -noreset keeps the server
        // from resetting, and losing the modes made so far, when the last one disconnects.
        std::vector<std::string> words = {"Xorg",
                                          "-config",
                                          config,
                                          "-displayfd",
                                          std::to_string(pipeEnds[1]),
                                          "-logfile",
                                          folder.path() + "/xorg.log",
                                          "-noreset",
                                          "-nolisten",
                                          "tcp",
                                          "-novtswitch",
                                          "-sharevts"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp("Xorg", argv.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the read below would never see end of file
    // when Xorg exits without writing a number.
    close(pipeEnds[1]);
    if (serverPid < 0) {
        close(pipeEnds[0]);
        reason = "cannot start Xorg";
        return false;
    }
    // Xorg writes the display number followed by a newline once it is ready.
    std::string number;
    char c;
    ssize_t got;
    // Reads byte by byte up to the newline, so "12\n" gives "12" and the display name ":12". End
    // of file returns 0 and ends the loop too, as when execvp failed.
    while ((got = read(pipeEnds[0], &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
        if (got == 1 && c == '\n')
            break;
        if (got == 1)
            number += c;
    }
    close(pipeEnds[0]);
    if (number.empty()) {
        reason = "Xorg with the dummy driver did not start (see its log, " + folder.path() +
                 "/xorg.log, while the test runs)";
        return false;
    }
    displayName = ":" + number;
    return true;
}

bool XorgDummyServer::addMonitors(int leftWidth, int leftHeight, int rightWidth, int rightHeight) {
    // The order matters: a mode has to exist before an output can take it, and belong to the
    // output before it can be set. The first command that fails stops the chain.
    return runQuietly(modeLine("left", leftWidth, leftHeight), displayName) &&
           runQuietly(modeLine("right", rightWidth, rightHeight), displayName) &&
           runQuietly({"xrandr", "--addmode", "DUMMY0", "left"}, displayName) &&
           runQuietly({"xrandr", "--addmode", "DUMMY1", "right"}, displayName) &&
           runQuietly({"xrandr", "--output", "DUMMY0", "--mode", "left", "--pos", "0x0", "--output",
                       "DUMMY1", "--mode", "right", "--right-of", "DUMMY0"},
                      displayName);
}
