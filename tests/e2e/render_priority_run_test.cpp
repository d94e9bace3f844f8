// SPDX-License-Identifier: MIT
// The RenderThread's priority in a real full-screen run: the nice value of that one thread of the
// running saver, read from /proc, for several values of Priority in the store. Lowering the
// priority always works; raising it needs privileges, so for the raising levels the test expects
// the raised value where this machine grants it and the thread's unchanged priority elsewhere.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/process_threads.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;
// Hang detection only.
constexpr milliseconds kStartLimit = seconds(20);
constexpr milliseconds kEndLimit = seconds(10);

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
        // Mesa's threads, which the RenderThread starts, come after it.
        renderThread = firstStartedWorker(saver.pid());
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
