// SPDX-License-Identifier: MIT
// ShellExecuteA over posix_spawnp of xdg-open with an argument vector, so that the address is
// never read by a shell. The opener writes to /dev/null, not to the terminal the caller may have
// been started from, and a thread of its own waits for it, so that it is reaped as soon as it
// ends and never lingers as a zombie while the caller runs.
#include "platform/shell/shellapi.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {
constexpr const char* openerProgram = "xdg-open";

HINSTANCE shellResult(std::intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}

// Starts the opener with its output and errors going to /dev/null; false when it cannot start.
bool spawnOpener(char* const arguments[], pid_t* opener) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    const bool spawned =
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawnp(opener, openerProgram, &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}
} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
    const bool openVerb = verb == nullptr || std::strcmp(verb, "open") == 0;
    const bool plainFile = file != nullptr && file[0] != '\0' &&
                           (parameters == nullptr || parameters[0] == '\0') &&
                           (directory == nullptr || directory[0] == '\0');
    if (!openVerb || !plainFile) {
        return shellResult(SE_ERR_NOASSOC);
    }
    std::vector<char> program(openerProgram, openerProgram + std::strlen(openerProgram) + 1);
    std::vector<char> argument(file, file + std::strlen(file) + 1);
    char* const arguments[] = {program.data(), argument.data(), nullptr};
    pid_t opener = 0;
    if (!spawnOpener(arguments, &opener)) {
        return shellResult(SE_ERR_FNF);
    }
    // Only this thread waits for this opener, by its id; no other child is touched.
    std::thread([opener] {
        while (waitpid(opener, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return shellResult(shellExecuteStarted);
}
