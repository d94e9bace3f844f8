// SPDX-License-Identifier: MIT
#include "support/process_children.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The state letter and parent of process pid from /proc/PID/stat; false when it is gone.
bool readState(pid_t pid, char* state, pid_t* parent) {
    // A process can end between the listing of /proc and this open; the stream is then in a failed
    // state and the getline below returns false, so the open needs no check of its own.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    // The name in brackets may hold blanks and brackets of its own: the fields follow the last.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    // For "42 (a) b) Z 7 ..." the last bracket is the one after b, which leaves " Z 7 ...":
    // extraction skips the blanks and gives state 'Z' and parent 7.
    std::istringstream fields(line.substr(nameEnd + 1));
    return static_cast<bool>(fields >> *state >> *parent);
}

} // namespace

std::vector<pid_t> childrenOf(pid_t parent) {
    std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                       "/children");
    std::vector<pid_t> children;
    pid_t child = 0;
    // A list that could not be opened ends the loop at once, so a process that is gone gives an
    // empty result, the same as one without children.
    while (list >> child)
        children.push_back(child);
    return children;
}

std::vector<pid_t> zombieChildren() {
    std::vector<pid_t> zombies;
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return zombies;
    while (const dirent* entry = readdir(processes)) {
        // /proc also holds entries such as "self" and "meminfo", on which stol would throw.
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
        char state = 0;
        pid_t parent = 0;
        if (readState(pid, &state, &parent) && parent == getpid() && state == 'Z')
            zombies.push_back(pid);
    }
    closedir(processes);
    return zombies;
}

bool waitForNoZombieChild(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The scan comes before the look at the clock, so even a limit of zero checks once.
    while (!zombieChildren().empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
