// SPDX-License-Identifier: MIT
// Implements the group with fork and execve of /proc/self/exe, with the command line read back
// from /proc/self/cmdline, so that every run gets exactly the arguments the user gave. A run
// reports input with SIGUSR1 to its parent, and that it shows with the first real-time signal,
// which is queued and carries its pid; SIGCHLD, SIGUSR1 and that one reach the group's loop
// through the wake pipe, beside the signals that end a run. A run follows the group's process
// when that dies (PR_SET_PDEATHSIG), so that no window stays up without it.
#include "platform/scrnsave/run_group.h"

#include "platform/scrnsave/daemonize.h"
#include "platform/scrnsave/wake_pipe.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

// A run of a group whose window is gone: what is left of its end is its write of the settings.
int hiddenSignal() {
    return SIGRTMIN + 1;
}

std::atomic<pid_t> hiddenPids[kMaxShowing];
std::atomic<std::size_t> hiddenCount{0};

extern "C" void groupOnHiddenReported(int, siginfo_t* info, void*) {
    const std::size_t at = hiddenCount.fetch_add(1);
    if (at < kMaxShowing)
        hiddenPids[at].store(info->si_pid);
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

// The name of a "NAME=value" variable.
std::string_view variableName(std::string_view variable) {
    return variable.substr(0, variable.find('='));
}

// The process's environment without the group's variable and those that members set, which each
// run gets anew.
std::vector<std::string> environmentWithoutGroup(const std::vector<RunGroupMember>& members) {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = variableName(*entry);
        bool assigned = name == kGroupVariable;
        for (const RunGroupMember& member : members) {
            for (const std::string& variable : member.assignment)
                assigned = assigned || variableName(variable) == name;
        }
        if (!assigned)
            kept.emplace_back(*entry);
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

struct MemberRun {
    pid_t pid = -1;
    bool ended = true;
    int status = 0;
    bool asked = false;  // sent SIGTERM by the group
    bool killed = false; // sent SIGKILL by the group, as it did not end when asked
    bool showing = false;
    bool hidden = false; // its window is gone, and it writes the settings back
};

using Clock = std::chrono::steady_clock;
// After the group asks its runs to end: when those still there are woken and asked again, and
// when they are killed, but for those whose window has gone: the group ends without them, and
// they finish their write of the settings, which may wait for the others' under the store's
// lock, on their own.
constexpr std::chrono::milliseconds kAskAgainAfter{500};
constexpr std::chrono::milliseconds kKillAfter{1000};

MemberRun startRun(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::vector<char*> argumentPointers = pointersOf(arguments);
    std::vector<char*> environmentPointers = pointersOf(environment);
    const pid_t group = getpid();
    MemberRun run;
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

void reapEnded(std::vector<MemberRun>& runs) {
    int waited = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &waited, WNOHANG)) > 0) {
        for (MemberRun& run : runs) {
            if (run.pid == pid) {
                run.ended = true;
                // A run that the group's SIGTERM reaches before it takes the signal (it is still
                // starting, with nothing loaded) ends as asked, not in failure.
                const bool endedAsAsked =
                    run.asked && WIFSIGNALED(waited) && WTERMSIG(waited) == SIGTERM;
                run.status = endedAsAsked ? 0 : exitStatus(waited);
            }
        }
    }
}

void markShowing(std::vector<MemberRun>& runs) {
    const std::size_t count = std::min(showingCount.load(), kMaxShowing);
    for (std::size_t at = 0; at < count; ++at) {
        for (MemberRun& run : runs) {
            if (run.pid == showingPids[at].load())
                run.showing = true;
        }
    }
}

// Every run shows, or has ended, and one at least shows.
bool groupShowing(const std::vector<MemberRun>& runs) {
    bool any = false;
    for (const MemberRun& run : runs) {
        if (!run.showing && !run.ended)
            return false;
        any = any || run.showing;
    }
    return any;
}

void endAll(std::vector<MemberRun>& runs) {
    for (MemberRun& run : runs) {
        if (!run.ended) {
            kill(run.pid, SIGTERM);
            run.asked = true;
        }
    }
}

// A stopped run takes no signal but SIGKILL until it is continued.
void askAgain(const std::vector<MemberRun>& runs) {
    for (const MemberRun& run : runs) {
        if (!run.ended) {
            kill(run.pid, SIGCONT);
            kill(run.pid, SIGTERM);
        }
    }
}

void markHidden(std::vector<MemberRun>& runs) {
    const std::size_t count = std::min(hiddenCount.load(), kMaxShowing);
    for (std::size_t at = 0; at < count; ++at) {
        for (MemberRun& run : runs) {
            if (run.pid == hiddenPids[at].load())
                run.hidden = true;
        }
    }
}

// A killed run counts as ended at once: the kernel's tear-down of a large process can take
// longer than the group's second, and the group does not wait for it.
void killShowing(std::vector<MemberRun>& runs) {
    for (MemberRun& run : runs) {
        if (!run.ended && !run.hidden) {
            kill(run.pid, SIGKILL);
            run.killed = true;
            run.ended = true;
            run.status = kExitSignalBase + SIGKILL;
        }
    }
}

// Every run has ended, or once the group has killed those that showed, has its window gone.
bool allEnded(const std::vector<MemberRun>& runs, bool killed) {
    for (const MemberRun& run : runs) {
        if (!run.ended && !(killed && run.hidden))
            return false;
    }
    return true;
}

enum class EndStep { askAgain, kill, done };

std::chrono::milliseconds stepMoment(EndStep step) {
    return step == EndStep::askAgain ? kAskAgainAfter : kKillAfter;
}

// How long the group's loop may wait: for ever until it asks its runs to end, then until the
// next step of their end.
int waitMilliseconds(std::optional<Clock::time_point> askedAt, EndStep step) {
    if (!askedAt || step == EndStep::done)
        return -1;
    const Clock::time_point next = *askedAt + stepMoment(step);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// The status of the first run that failed, and its line when a signal ended it.
int groupStatus(const std::vector<MemberRun>& runs, const std::vector<RunGroupMember>& members) {
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const MemberRun& run = runs[at];
        if (run.status == 0)
            continue;
        const std::string& part = members[at].part;
        if (run.killed) {
            std::fprintf(stderr,
                         "quorvane: the run on %s did not end within a second of being asked "
                         "and was killed\n",
                         part.c_str());
        } else if (run.status > kExitSignalBase && run.status < kExitNotStarted + kExitSignalBase) {
            const int signalNumber = run.status - kExitSignalBase;
            const char* name = sigabbrev_np(signalNumber);
            std::fprintf(stderr, "quorvane: the run on %s was ended by signal %d (SIG%s)\n",
                         part.c_str(), signalNumber, name != nullptr ? name : "?");
        }
        return run.status;
    }
    return 0;
}

} // namespace

pid_t scrnsaveRunGroupParent() {
    const char* group = std::getenv(kGroupVariable);
    if (group == nullptr)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(group, &end, 10);
    if (end != group && *end == '\0' && pid > 1 && pid == static_cast<long>(getppid()))
        return static_cast<pid_t>(pid);
    return 0;
}

int scrnsaveRunGroup(const std::vector<RunGroupMember>& members) {
    showingCount.store(0);
    struct sigaction showing {};
    showing.sa_sigaction = groupOnShowingReported;
    showing.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&showing.sa_mask);
    sigaction(showingSignal(), &showing, nullptr);
    hiddenCount.store(0);
    struct sigaction hidden = showing;
    hidden.sa_sigaction = groupOnHiddenReported;
    sigaction(hiddenSignal(), &hidden, nullptr);
    handleSignal(SIGCHLD, groupOnChildEnded);
    handleSignal(SIGUSR1, groupOnInputReported);
    const std::vector<std::string> arguments = ownCommandLine();
    const std::vector<std::string> environment = environmentWithoutGroup(members);
    const std::string group = std::string(kGroupVariable) + "=" + std::to_string(getpid());
    std::vector<MemberRun> runs;
    for (const RunGroupMember& member : members) {
        std::vector<std::string> assigned = environment;
        assigned.insert(assigned.end(), member.assignment.begin(), member.assignment.end());
        assigned.push_back(group);
        runs.push_back(startRun(arguments, std::move(assigned)));
    }
    std::optional<Clock::time_point> askedAt;
    EndStep step = EndStep::askAgain;
    for (;;) {
        reapEnded(runs);
        markShowing(runs);
        markHidden(runs);
        if (groupShowing(runs))
            scrnsaveTellShowing();
        if (allEnded(runs, step == EndStep::done))
            break;
        pollfd woken = {scrnsaveWakePipe.readFd, POLLIN, 0};
        const int ready = poll(&woken, 1, waitMilliseconds(askedAt, step));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready == 0 && askedAt) {
            markHidden(runs);
            if (step == EndStep::askAgain) {
                askAgain(runs);
                step = EndStep::kill;
            } else {
                killShowing(runs);
                step = EndStep::done;
            }
            continue;
        }
        char reasons[64];
        const ssize_t count = read(scrnsaveWakePipe.readFd, reasons, sizeof reasons);
        for (ssize_t at = 0; at < count; ++at) {
            if ((reasons[at] == kInputReported || reasons[at] == kEndSignalled) && !askedAt) {
                askedAt = Clock::now();
                endAll(runs);
            }
        }
    }
    handleSignal(SIGCHLD, SIG_DFL);
    handleSignal(SIGUSR1, SIG_DFL);
    handleSignal(showingSignal(), SIG_DFL);
    handleSignal(hiddenSignal(), SIG_DFL);
    return groupStatus(runs, members);
}

void scrnsaveTellGroupOfHiding() {
    if (const pid_t group = scrnsaveRunGroupParent())
        kill(group, hiddenSignal());
}

void scrnsaveTellGroupOfShowing() {
    if (const pid_t group = scrnsaveRunGroupParent())
        kill(group, showingSignal());
}

void scrnsaveTellGroupOfInput(pid_t group) {
    if (group != 0 && group == getppid())
        kill(group, SIGUSR1);
}
