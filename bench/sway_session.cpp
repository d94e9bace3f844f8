// SPDX-License-Identifier: MIT
// sway_session WxH COMMAND...: runs COMMAND beside a private headless sway (tests/support's
// SwayServer: the pixman renderer, as the user nobody when run as root) with one output of
// W x H showing the desktop look, the picture quorvane_paint_root puts on an X root. COMMAND gets
// the compositor's XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK; DISPLAY is left as it is, so
// that COMMAND can reach an X display as well. sway ends after COMMAND, and the exit status is
// COMMAND's. For bench/side_by_side.sh.
#include "support/desktop_look.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t commandPid = 0;

// An end asked of this program goes to COMMAND, so that sway is still ended after it.
void passOn(int signalNumber) {
    if (commandPid > 0)
        kill(commandPid, signalNumber);
}

int run(char** command) {
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "sway_session: cannot run %s\n", command[0]);
        _exit(127);
    }
    if (child < 0)
        return 127;
    commandPid = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fputs("usage: sway_session WxH COMMAND...\n", stderr);
        return 2;
    }
    SwayServer sway(width, height);
    if (!sway.started()) {
        std::fprintf(stderr, "sway_session: %s\n", sway.failure().c_str());
        return 1;
    }
    const ::testing::AssertionResult shown =
        showSwayPicture(sway, "HEADLESS-1", width, height, desktopLook(width, height));
    if (!shown) {
        std::fprintf(stderr, "sway_session: %s\n", shown.message());
        return 1;
    }
    for (const auto& [name, value] : sway.clientEnvironment())
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
    return run(argv + 2);
}
