// SPDX-License-Identifier: MIT
#include "support/xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

XvfbServer::XvfbServer(int width, int height) : XvfbServer(width, height, 24, {}) {}

XvfbServer::XvfbServer(int width, int height, int depth,
                       const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    serverPid = fork();
    if (serverPid == 0) {
        close(pipeEnds[0]);
        // The server goes with the test process, even one that aborts, and never holds on to
        // the test's output (a runner waits for its pipes to close).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::string screen =
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::string displayFd = std::to_string(pipeEnds[1]);
        // -noreset keeps the root window's picture when the last client disconnects.
        std::vector<std::string> words = {"Xvfb", "-displayfd", displayFd,   "-screen", "0",
                                          screen, "-noreset",   "-nolisten", "tcp"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (serverPid < 0) {
        close(pipeEnds[0]);
        return;
    }
    // Xvfb writes the display number followed by a newline once it is ready.
    std::string number;
    char c;
    ssize_t got;
    while ((got = read(pipeEnds[0], &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
        if (got == 1 && c == '\n')
            break;
        if (got == 1)
            number += c;
    }
    close(pipeEnds[0]);
    if (!number.empty())
        displayName = ":" + number;
}

XvfbServer::~XvfbServer() {
    stop(SIGTERM);
}

void XvfbServer::stop(int signalNumber) {
    if (serverPid <= 0)
        return;
    kill(serverPid, signalNumber);
    int status;
    while (waitpid(serverPid, &status, 0) < 0 && errno == EINTR) {
    }
    serverPid = -1;
}
