// SPDX-License-Identifier: MIT
// The built quorvane binary run as a child process, for end-to-end tests: its arguments, its
// environment (DISPLAY and others set or removed), its exit code and what it printed.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class SaverProcess {
  public:
    // Starts QUORVANE_BINARY with arguments, through the launcher's command when one is given
    // (such as setpriv and its options). Each entry of environment sets a variable, or removes
    // it when its value is nullopt; the rest of the test's environment is inherited, but for
    // WAYLAND_DISPLAY, which the run has only when environment gives it.
    SaverProcess(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::optional<std::string>>& environment = {},
                 const std::vector<std::string>& launcher = {});
    // Kills the process when it is still running.
    ~SaverProcess();

    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool started() const { return processId > 0; }
    pid_t pid() const { return processId; }

    // Waits up to limit for the end; true when the process has ended.
    bool waitForExit(std::chrono::milliseconds limit);
    bool running();
    // The exit code, or -1 when a signal ended the process (see termSignal).
    int exitCode() const { return code; }
    int termSignal() const { return signalNumber; }

    void signal(int signalNumber);

    std::string standardOutput() const;
    std::string errorOutput() const;

  private:
    pid_t processId = -1;
    bool ended = false;
    int code = -1;
    int signalNumber = 0;
    std::string outputPath;
    std::string errorPath;
};

// A fresh file name in the temporary directory, removed when the holder goes.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& suffix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return filePath; }

  private:
    std::string filePath;
};
