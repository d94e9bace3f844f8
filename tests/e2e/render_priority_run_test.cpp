// The RenderThread's priority in a real full-screen run: the nice value of that one thread of the
// running saver, read from /proc, for several values of Priority in the store. Lowering the
// priority always works; raising it needs privileges, so for the raising levels the test expects
// the raised value where this machine grants it and the thread's unchanged priority elsewhere.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;
// Hang detection only.
constexpr milliseconds kStartLimit = seconds(20);
constexpr milliseconds kEndLimit = seconds(10);
// The kernel's flag of a task that is shutting down (include/linux/sched.h).
constexpr unsigned long kTaskExiting = 0x4;

// One thread of a process, from /proc/PID/task/TID/stat.
struct TaskStat {
    pid_t tid = 0;
    std::string name;
    unsigned long flags = 0;
    long nice = 0;
    unsigned long long startTime = 0;
};

std::optional<TaskStat> readTaskStat(pid_t pid, pid_t tid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The name stands in parentheses and may hold blanks and parentheses of its own.
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    TaskStat task;
    task.tid = tid;
    task.name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> values; // from field 3, the state, on
    std::string value;
    while (fields >> value)
        values.push_back(value);
    if (values.size() < 20)
        return std::nullopt;
    task.flags = std::stoul(values[9 - 3]);
    task.nice = std::stol(values[19 - 3]);
    task.startTime = std::stoull(values[22 - 3]);
    return task;
}

std::vector<TaskStat> readTasks(pid_t pid) {
    std::vector<TaskStat> tasks;
    DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (folder == nullptr)
        return tasks;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        if (auto task = readTaskStat(pid, static_cast<pid_t>(std::stol(entry->d_name))))
            tasks.push_back(*task);
    }
    closedir(folder);
    return tasks;
}

// The RenderThread of a running saver: the first thread that the main thread started and that
// still lives. Mesa's threads, which the RenderThread starts once it has a context, come after
// it; those Mesa names ("llvmpipe-3", "quorvan:disk$0") never match the main thread's name.
std::optional<TaskStat> findRenderThread(pid_t pid) {
    const std::optional<TaskStat> main = readTaskStat(pid, pid);
    if (!main)
        return std::nullopt;
    std::optional<TaskStat> first;
    for (const TaskStat& task : readTasks(pid)) {
        if (task.tid == pid || task.name != main->name || (task.flags & kTaskExiting) != 0)
            continue;
        if (!first || std::tie(task.startTime, task.tid) < std::tie(first->startTime, first->tid))
            first = task;
    }
    return first;
}

pid_t ownThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Whether a thread of this machine's user may take the nice value: tried on a thread of the
// test's own, which the saver it starts resembles in user, capabilities and limits.
bool mayTakeNice(int nice) {
    bool granted = false;
    std::thread probe(
        [&] { granted = setpriority(PRIO_PROCESS, static_cast<id_t>(ownThreadId()), nice) == 0; });
    probe.join();
    return granted;
}

struct PriorityCase {
    const char* name;
    unsigned int priority; // the store's Priority
    int nice;              // the nice value it stands for
};

void PrintTo(const PriorityCase& priorityCase, std::ostream* out) {
    *out << priorityCase.name;
}

class RenderPriorityRunTest : public testing::TestWithParam<PriorityCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display();
    }

    void TearDown() override {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    XvfbServer xvfb{kScreenWidth, kScreenHeight};
    Display* display = nullptr;
    TempConfigHome configHome;
};

TEST_P(RenderPriorityRunTest, OnlyTheRenderThreadTakesTheLevelsNiceValue) {
    const PriorityCase& priorityCase = GetParam();
    char value[16];
    std::snprintf(value, sizeof(value), "%08x", priorityCase.priority);
    configHome.writeStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
        "\"Priority\"=dword:" +
        std::string(value) + "\n");
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(ownThreadId()));
    // Without the right to take it, the thread keeps the priority it was started with.
    const int expected = mayTakeNice(priorityCase.nice) ? priorityCase.nice : ownNice;

    SaverProcess saver({"/s"}, {{"DISPLAY", xvfb.display()},
                                {"XDG_CONFIG_HOME", configHome.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_TRUE(saver.started());
    // Once the window is up the snapshot (whose helper threads come and go) is long over.
    ASSERT_NE(waitForFullScreenSaver(display, kStartLimit), 0u) << saver.errorOutput();
    std::optional<TaskStat> renderThread;
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    do {
        renderThread = findRenderThread(saver.pid());
        if (renderThread && renderThread->nice == expected)
            break;
        std::this_thread::sleep_for(milliseconds(2));
    } while (std::chrono::steady_clock::now() < limit);
    ASSERT_TRUE(renderThread) << "no RenderThread in the running saver";
    EXPECT_EQ(renderThread->nice, expected) << "RenderThread " << renderThread->tid;
    const std::optional<TaskStat> main = readTaskStat(saver.pid(), saver.pid());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->nice, ownNice) << "the window's thread changed its priority";

    saver.signal(SIGTERM);
    ASSERT_TRUE(saver.waitForExit(kEndLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
}

std::string priorityCaseName(const testing::TestParamInfo<PriorityCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Levels, RenderPriorityRunTest,
                         testing::Values(PriorityCase{"Lowest", 0, 10},
                                         PriorityCase{"BelowNormal", 1, 5},
                                         PriorityCase{"AboveNormal", 3, -5},
                                         PriorityCase{"TimeCritical", 5, -15},
                                         PriorityCase{"OutOfRange", 100, 0}),
                         priorityCaseName);

} // namespace
