// SPDX-License-Identifier: MIT
#include "e2e/saver_process.h"

#include "support/file_bytes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the saver as a child process whose stdout and stderr go to temporary files, which can be
// read while it runs or after it ends. The SaverProcess constructor builds the argument and
// environment arrays and spawns the child. After that, waitForExit alone reaps it and records how
// it ended, and running, signal and the destructor depend on the state it leaves.
extern char** environ;

namespace {

std::string freshPath(const std::string& suffix) {
    std::string pattern = std::string(P_tmpdir) + "/quorvane-e2e-XXXXXX" + suffix;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemps fills in the X's in place, so it needs a writable, terminated buffer and the length
    // of what follows them: 4 for ".out".
    const int fd = mkstemps(buffer.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return {};
    close(fd);
    return buffer.data();
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& suffix) : filePath(freshPath(suffix)) {
    // Only the unique name is kept, so a file found there later was written by the test or the
    // program it ran.
    std::remove(filePath.c_str());
}

TemporaryFile::~TemporaryFile() {
    std::remove(filePath.c_str());
}

SaverProcess::SaverProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment,
                           const std::vector<std::string>& launcher)
    : outputPath(freshPath(".out")), errorPath(freshPath(".err")) {
    std::vector<std::string> argumentText = launcher;
    // With a launcher, argv[0] is the launcher and the saver's path becomes one of its arguments.
    argumentText.push_back(QUORVANE_BINARY);
    argumentText.insert(argumentText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers reach into argumentText's strings, so that vector must stay unchanged until
    // the spawn.
    for (std::string& argument : argumentText)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environmentText;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        // A Wayland session of the test's own would take the run from the X server the test
        // names: a run sees a compositor only when the test gives it one.
        if (environment.count(name) == 0 && name != "WAYLAND_DISPLAY")
            environmentText.push_back(variable);
    }
    // A name mapped to nullopt was skipped above and is not added here, so the child runs without
    // that variable.
    for (const auto& [name, value] : environment) {
        if (value)
            environmentText.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    for (std::string& variable : environmentText)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        processId = child;
    posix_spawn_file_actions_destroy(&actions);
}

SaverProcess::~SaverProcess() {
    if (processId > 0 && !ended) {
        kill(processId, SIGKILL);
        // Reaps the killed child so that no zombie is left behind.
        waitForExit(std::chrono::seconds(10));
    }
    std::remove(outputPath.c_str());
    std::remove(errorPath.c_str());
}

bool SaverProcess::running() {
    return !waitForExit(std::chrono::milliseconds(0));
}

bool SaverProcess::waitForExit(std::chrono::milliseconds limit) {
    // Once reaped, the child must not be waited for again; later calls return at once.
    if (processId <= 0 || ended)
        return ended;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(processId, &status, WNOHANG);
        if (got == processId) {
            ended = true;
            // A child killed by SIGTERM gives code -1 and signalNumber 15; one that exits with 0
            // gives 0 and 0.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            signalNumber = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return true;
        }
        if (got < 0 && errno != EINTR)
            return false;
        // Checked after waitpid, so a limit of 0 still polls once, as running() needs.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SaverProcess::signal(int number) {
    // After the reaping the system may give the id to another process, which must not get the
    // signal.
    if (processId > 0 && !ended)
        kill(processId, number);
}

std::string SaverProcess::standardOutput() const {
    return readFileBytes(outputPath);
}

std::string SaverProcess::errorOutput() const {
    return readFileBytes(errorPath);
}
