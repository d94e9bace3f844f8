// SPDX-License-Identifier: MIT
// Implements the hand-over to quorvane-config: the running binary found through /proc/self/exe,
// the dialog program beside it or in the libexec folder of its installation, execv without a
// shell.
#include "host/run/configuration_exec.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* ConfigurationProgram = "quorvane-config";
constexpr const char* InstalledFolder = "/../libexec/quorvane/";

// The folder of the running binary, with symbolic links resolved; empty when it cannot be read.
std::string binaryFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    const std::string binary(path, static_cast<std::size_t>(length));
    return binary.substr(0, binary.rfind('/'));
}

} // namespace

int hostExecConfiguration(char** argv) {
    const std::string folder = binaryFolder();
    const std::string candidates[] = {folder + "/" + ConfigurationProgram,
                                      folder + InstalledFolder + ConfigurationProgram};
    for (const std::string& program : candidates) {
        if (access(program.c_str(), X_OK) == 0) {
            execv(program.c_str(), argv);
            std::fprintf(stderr, "quorvane: cannot start %s: %s\n", program.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    std::fprintf(stderr,
                 "quorvane: the configuration dialog needs %s, found neither at %s nor at %s\n",
                 ConfigurationProgram, candidates[0].c_str(), candidates[1].c_str());
    return 1;
}
