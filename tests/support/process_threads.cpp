// SPDX-License-Identifier: MIT
#include "support/process_threads.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

// The kernel's flag of a task that is shutting down (PF_EXITING, include/linux/sched.h).
constexpr unsigned long kTaskExiting = 0x4;

std::string taskFolder(pid_t pid) {
    return "/proc/" + std::to_string(pid) + "/task";
}

} // namespace

std::optional<TaskStat> readTaskStat(pid_t pid, pid_t tid) {
    std::ifstream file(taskFolder(pid) + "/" + std::to_string(tid) + "/stat");
    std::string line;
    // The thread may have ended since its id was listed; that is a normal empty result.
    if (!std::getline(file, line))
        return std::nullopt;
    // The name stands in parentheses and may hold blanks and parentheses of its own.
    const std::size_t open = line.find('(');
    // Searching from the end keeps a parenthesis inside the name: "7 (a) b) S" yields the name "a)
    // b".
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    // Skips the closing parenthesis and the blank after it, so the first value is the state.
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> values; // field 3 (the state) and on, as proc(5) numbers them
    std::string value;
    while (fields >> value)
        values.push_back(value);
    // Field 3 sits at index 0, so field 22, the highest one used, is index 19; hence the minimum
    // of 20 values below.
    const auto field = [&values](std::size_t number) { return values.at(number - 3); };
    if (values.size() < 20)
        return std::nullopt;
    TaskStat task;
    task.tid = tid;
    task.name = line.substr(open + 1, close - open - 1);
    task.exiting = (std::stoul(field(9)) & kTaskExiting) != 0;
    task.nice = std::stol(field(19));
    task.startTime = std::stoull(field(22));
    return task;
}

std::set<pid_t> threadIds(pid_t pid) {
    std::set<pid_t> ids;
    DIR* folder = opendir(taskFolder(pid).c_str());
    if (folder == nullptr)
        return ids;
    while (const dirent* entry = readdir(folder)) {
        // Skips "." and ".."; the other entries are numeric thread ids.
        if (entry->d_name[0] != '.')
            ids.insert(static_cast<pid_t>(std::stol(entry->d_name)));
    }
    closedir(folder);
    return ids;
}

std::vector<TaskStat> readTasks(pid_t pid) {
    std::vector<TaskStat> tasks;
    // Threads that end between the listing and the read are left out.
    for (pid_t tid : threadIds(pid)) {
        if (auto task = readTaskStat(pid, tid))
            tasks.push_back(*task);
    }
    return tasks;
}

std::optional<TaskStat> firstStartedWorker(pid_t pid, const std::set<pid_t>& before) {
    // The main thread's name is the reference for the workers, so without it there is no answer.
    const std::optional<TaskStat> main = readTaskStat(pid, pid);
    if (!main)
        return std::nullopt;
    std::optional<TaskStat> first;
    for (const TaskStat& task : readTasks(pid)) {
        // On Linux a new thread takes its creator's name until it is renamed, so a different name
        // rules out a renamed helper.
        if (task.tid == pid || before.count(task.tid) != 0 || task.name != main->name ||
            task.exiting)
            continue;
        // Clock ticks are coarse, so threads can share a start time; the lower id then wins, 41
        // before 42.
        if (!first || std::tie(task.startTime, task.tid) < std::tie(first->startTime, first->tid))
            first = task;
    }
    return first;
}
