// SPDX-License-Identifier: MIT
#include "support/in_child.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

// Forks, runs body in the child with stderr sent to a temporary file, and turns the wait status
// and that file into the outcome; when tmpfile or fork fails, the outcome keeps exited false and
// exit code -1.
ChildOutcome runInChild(const std::function<int()>& body,
                        const std::function<void()>& whileRunning) {
    ChildOutcome outcome;
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr)
        return outcome;
    // Empties stdio's buffers first, or the child's own flush would print the parent's pending
    // output a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fileno(errors), STDERR_FILENO);
        alarm(childAlarmSeconds);
        int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    if (child > 0)
        whileRunning();
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (child > 0 && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    }
    std::rewind(errors);
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, errors)) > 0)
        outcome.errorOutput.append(chunk, got);
    std::fclose(errors);
    return outcome;
}
