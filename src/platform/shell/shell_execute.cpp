// SPDX-License-Identifier: MIT
// ShellExecuteA over posix_spawnp of xdg-open with an argument vector, so that the address is
// never read by a shell. The openers started earlier are reaped as they end, at the next call.
#include "platform/shell/shellapi.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace {
constexpr const char* openerProgram = "xdg-open";

// Openers started and not yet seen to end.
std::vector<pid_t> runningOpeners;

void reapEndedOpeners() {
    std::vector<pid_t> stillRunning;
    for (const pid_t opener : runningOpeners) {
        if (waitpid(opener, nullptr, WNOHANG) == 0) {
            stillRunning.push_back(opener);
        }
    }
    runningOpeners.swap(stillRunning);
}

HINSTANCE shellResult(std::intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}
} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
    reapEndedOpeners();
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
    if (posix_spawnp(&opener, openerProgram, nullptr, nullptr, arguments, environ) != 0) {
        return shellResult(SE_ERR_FNF);
    }
    runningOpeners.push_back(opener);
    return shellResult(shellExecuteStarted);
}
