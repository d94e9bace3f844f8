// SPDX-License-Identifier: MIT
#include "support/unprivileged_server.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts, watches and ends a server process that leads its own process group, so a signal to the
// negated process id reaches the server and what it started. Under root the server's user comes
// from one lookup, which also decides the owner of the paths handed over, so the two agree.
// Folders have to be handed over before the start, and waiting for the exit also reaps the child.
extern char** environ;

namespace {

struct ServerUser {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

// The struct's defaults stand when the user database has no such entry.
ServerUser serverUser() {
    ServerUser user;
    if (const passwd* entry = getpwnam("nobody")) {
        user.uid = entry->pw_uid;
        user.gid = entry->pw_gid;
    }
    return user;
}

// The pointers lead into the strings' own buffers, so strings must outlive the list unchanged. The
// null at the end is how exec finds the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& text : strings)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

// Entries named in changes are dropped first and then added back where they have a value: A=1,
// B=2, C=3 with A set to x and B to nullopt gives C=3, A=x.
std::vector<std::string>
environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> entries;
    for (char** at = environ; *at != nullptr; ++at) {
        const std::string entry = *at;
        const std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0)
            entries.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

bool giveToServerUser(const std::string& path) {
    if (geteuid() != 0)
        return true;
    const ServerUser user = serverUser();
    // Changes path alone, not what a folder holds; a symbolic link is changed itself, not its
    // target.
    return lchown(path.c_str(), user.uid, user.gid) == 0;
}

pid_t startServerProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& log) {
    const bool root = geteuid() == 0;
    const ServerUser user = serverUser();
    // Opened before the change of user, so the log may lie where the server's user could not
    // create it.
    const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFile < 0)
        return -1;
    // Copied because exec wants writable strings, and before fork() so that the child need not
    // allocate.
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environmentCopy = environment;
    std::vector<char*> argv = pointers(argumentCopy);
    std::vector<char*> envp = pointers(environmentCopy);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own process group, which the end signals with what the server started.
        setpgid(0, 0);
        // As setpriv --reuid --regid --clear-groups.
        if (root && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0))
            _exit(126);
        // After the change of user, which clears it: the server goes with the test process,
        // even one that aborts.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The copies made by dup2 stay open across exec, while the close-on-exec originals do not.
        dup2(devNull, STDIN_FILENO);
        dup2(logFile, STDOUT_FILENO);
        dup2(logFile, STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(logFile);
    close(devNull);
    return pid;
}

// waitpid gives 0 while the child runs. An error such as an already reaped child also counts as
// ended, and status then keeps its old value.
bool waitForServerExit(pid_t pid, std::chrono::steady_clock::duration limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void stopServerProcess(pid_t pid, std::chrono::steady_clock::duration limit) {
    // Negated, 0 would signal the test's own group and -1 would signal process 1.
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    int status = 0;
    if (!waitForServerExit(pid, limit, status)) {
        kill(-pid, SIGKILL);
        waitForServerExit(pid, limit, status);
    }
    // What the server started may outlive it a moment, still writing into its folders.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Signal 0 delivers nothing and only asks whether the group still has a process.
    while (kill(-pid, 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
