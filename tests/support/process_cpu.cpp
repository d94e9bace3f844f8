// SPDX-License-Identifier: MIT
// Reads utime and stime, the 14th and 15th fields of /proc/PID/stat, after the command's closing
// parenthesis (the command may hold blanks).
#include "support/process_cpu.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

std::optional<double> processCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::size_t command = text.rfind(')');
    if (command == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(command + 2));
    std::string field;
    // The fields after the command start at the third, the state.
    for (int at = 3; at < 14 && fields >> field; ++at) {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
