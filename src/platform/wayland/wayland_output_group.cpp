// SPDX-License-Identifier: MIT
// Implements the group with fork and execve of /proc/self/exe, with the command line read back
// from /proc/self/cmdline, so that every run gets exactly the arguments the user gave. A run
// reports input with SIGUSR1 to its parent, and that it shows with the first real-time signal,
// which is queued and carries its pid; SIGCHLD, SIGUSR1 and that one reach the group's loop
// through the wake pipe, beside the signals that end a run. A run follows the group's process when that
// dies (PR_SET_PDEATHSIG), so that no surface stays up without it.
#include "platform/wayland/wayland_output_group.h"

#include "platform/scrnsave/daemonize.h"
#include "platform/scrnsave/wake_pipe.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kOutputVariable = "QUORVANE_WAYLAND_OUTPUT";
constexpr const char* kGroupVariable = "QUORVANE_OUTPUT_GROUP";
constexpr char kChildEnded = 'C';
constexpr char kInputReported = 'I';
constexpr char kEndSignalled = 'S';
constexpr char kShowingReported = 'U';
// Runs that have said they show, by pid, as the handler records them.
constexpr std::size_t kMaxShowing = 64;
// What a child that could not start the program exits with, as a shell's command not found.
constexpr int kExitNotStarted = 127;
constexpr int kExitSignalBase = 128;

void wakeWith(char reason) {
    [[maybe_unused]] const ssize_t written = write(scrnsaveWakePipe.writeFd, &reason, 1);
}

extern "C" void groupOnChildEnded(int) {
    const int saved = errno;
    wakeWith(kChildEnded);
    errno = saved;
}

std::atomic<pid_t> showingPids[kMaxShowing];
std::atomic<std::size_t> showingCount{0};

int showingSignal() {
    return SIGRTMIN;
}

extern "C" void groupOnShowingReported(int, siginfo_t* info, void*) {
    const int saved = errno;
    const std::size_t at = showingCount.fetch_add(1);
    if (at < kMaxShowing)
        showingPids[at].store(info->si_pid);
    wakeWith(kShowingReported);
    errno = saved;
}

extern "C" void groupOnInputReported(int) {
    const int saved = errno;
    wakeWith(kInputReported);
    errno = saved;
}

void handleSignal(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART | (signalNumber == SIGCHLD ? SA_NOCLDSTOP : 0);
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

std::vector<std::string> ownCommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\0') {
            arguments.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return arguments;
}

// The process's environment without the group's variables, which each run gets anew.
std::vector<std::string> environmentWithoutGroup() {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        if (name != kOutputVariable && name != kGroupVariable)
            kept.emplace_back(text);
    }
    return kept;
}

std::vector<char*> pointersOf(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct OutputRun {
    pid_t pid = -1;
    bool ended = true;
    int status = 0;
    bool showing = false;
};

OutputRun startRun(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::vector<char*> argumentPointers = pointersOf(arguments);
    std::vector<char*> environmentPointers = pointersOf(environment);
    const pid_t group = getpid();
    OutputRun run;
    run.pid = fork();
    if (run.pid == 0) {
        // Only what is safe between fork and exec in a process with threads.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != group)
            _exit(0);
        execve("/proc/self/exe", argumentPointers.data(), environmentPointers.data());
        _exit(kExitNotStarted);
    }
    if (run.pid < 0) {
        run.status = kExitNotStarted;
        return run;
    }
    run.ended = false;
    return run;
}

int exitStatus(int waited) {
    if (WIFEXITED(waited))
        return WEXITSTATUS(waited);
    if (WIFSIGNALED(waited))
        return kExitSignalBase + WTERMSIG(waited);
    return 0;
}

void reapEnded(std::vector<OutputRun>& runs) {
    int waited = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &waited, WNOHANG)) > 0) {
        for (OutputRun& run : runs) {
            if (run.pid == pid) {
                run.ended = true;
                run.status = exitStatus(waited);
            }
        }
    }
}

void markShowing(std::vector<OutputRun>& runs) {
    const std::size_t count = std::min(showingCount.load(), kMaxShowing);
    for (std::size_t at = 0; at < count; ++at) {
        for (OutputRun& run : runs) {
            if (run.pid == showingPids[at].load())
                run.showing = true;
        }
    }
}

// Every run shows, or has ended, and one at least shows.
bool groupShowing(const std::vector<OutputRun>& runs) {
    bool any = false;
    for (const OutputRun& run : runs) {
        if (!run.showing && !run.ended)
            return false;
        any = any || run.showing;
    }
    return any;
}

bool allEnded(const std::vector<OutputRun>& runs) {
    for (const OutputRun& run : runs) {
        if (!run.ended)
            return false;
    }
    return true;
}

void endAll(const std::vector<OutputRun>& runs) {
    for (const OutputRun& run : runs) {
        if (!run.ended)
            kill(run.pid, SIGTERM);
    }
}

} // namespace

WaylandOutputAssignment waylandOutputAssignment() {
    WaylandOutputAssignment assignment;
    if (const char* output = std::getenv(kOutputVariable))
        assignment.output = output;
    if (const char* group = std::getenv(kGroupVariable)) {
        char* end = nullptr;
        const long pid = std::strtol(group, &end, 10);
        if (end != group && *end == '\0' && pid > 1 && pid == static_cast<long>(getppid()))
            assignment.group = static_cast<pid_t>(pid);
    }
    return assignment;
}

int waylandRunOutputGroup(const std::vector<std::string>& outputs) {
    showingCount.store(0);
    struct sigaction showing {};
    showing.sa_sigaction = groupOnShowingReported;
    showing.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&showing.sa_mask);
    sigaction(showingSignal(), &showing, nullptr);
    handleSignal(SIGCHLD, groupOnChildEnded);
    handleSignal(SIGUSR1, groupOnInputReported);
    const std::vector<std::string> arguments = ownCommandLine();
    const std::vector<std::string> environment = environmentWithoutGroup();
    const std::string group = std::string(kGroupVariable) + "=" + std::to_string(getpid());
    std::vector<OutputRun> runs;
    for (const std::string& output : outputs) {
        std::vector<std::string> assigned = environment;
        assigned.push_back(std::string(kOutputVariable) + "=" + output);
        assigned.push_back(group);
        runs.push_back(startRun(arguments, std::move(assigned)));
    }
    bool ending = false;
    for (;;) {
        reapEnded(runs);
        markShowing(runs);
        if (groupShowing(runs))
            scrnsaveTellShowing();
        if (allEnded(runs))
            break;
        pollfd woken = {scrnsaveWakePipe.readFd, POLLIN, 0};
        if (poll(&woken, 1, -1) < 0 && errno != EINTR)
            break;
        char reasons[64];
        const ssize_t count = read(scrnsaveWakePipe.readFd, reasons, sizeof reasons);
        for (ssize_t at = 0; at < count; ++at) {
            if ((reasons[at] == kInputReported || reasons[at] == kEndSignalled) && !ending) {
                ending = true;
                endAll(runs);
            }
        }
    }
    handleSignal(SIGCHLD, SIG_DFL);
    handleSignal(SIGUSR1, SIG_DFL);
    handleSignal(showingSignal(), SIG_DFL);
    for (const OutputRun& run : runs) {
        if (run.status != 0)
            return run.status;
    }
    return 0;
}

void waylandTellGroupOfShowing() {
    const WaylandOutputAssignment assignment = waylandOutputAssignment();
    if (assignment.group != 0)
        kill(assignment.group, showingSignal());
}

void waylandTellGroupOfInput(const WaylandOutputAssignment& assignment) {
    if (assignment.group != 0 && assignment.group == getppid())
        kill(assignment.group, SIGUSR1);
}
