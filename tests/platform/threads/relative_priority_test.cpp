// SPDX-License-Identifier: MIT
// The six priorities as steps from the nice value a thread starts with: under a host that starts
// the program at nice 10, "normal" stays at 10, lowering always works, and a raise that needs
// privileges the process lacks leaves the thread at 10.
#include "platform/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kStartNice = 10;

int ownNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

struct Worker {
    std::atomic<bool> release{false};
    std::atomic<int> nice{0};
};

DWORD waitThenRecordNice(LPVOID parameter) {
    auto* worker = static_cast<Worker*>(parameter);
    while (!worker->release.load())
        Sleep(0);
    worker->nice.store(ownNice());
    return 0;
}

// The nice value a worker has after SetThreadPriority(level), the worker created by a thread
// that runs at kStartNice; and whether a thread of this process may go below its start.
struct Outcome {
    int nice = 0;
    bool mayRaise = false;
};

Outcome niceAfter(int level) {
    Outcome outcome;
    std::thread starter([&] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kStartNice), 0);
        Worker worker;
        HANDLE thread = CreateThread(nullptr, 0, waitThenRecordNice, &worker, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        SetThreadPriority(thread, level);
        worker.release.store(true);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        outcome.nice = worker.nice.load();
        outcome.mayRaise =
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kStartNice - 1) == 0;
    });
    starter.join();
    return outcome;
}

TEST(RelativePriority, LevelsAreStepsFromTheStartingNiceValue) {
    const struct {
        int level;
        int raisedNice;  // the nice value when the step can be taken
        bool needsRaise; // a step below the start, which needs privileges
    } table[] = {
        {THREAD_PRIORITY_LOWEST, 19, false}, // 10 + 10, kept within the nice range
        {THREAD_PRIORITY_BELOW_NORMAL, 15, false}, {THREAD_PRIORITY_NORMAL, 10, false},
        {THREAD_PRIORITY_ABOVE_NORMAL, 5, true},   {THREAD_PRIORITY_HIGHEST, 0, true},
        {THREAD_PRIORITY_TIME_CRITICAL, -5, true}, {7, 10, false}, // not a level: as normal
    };
    for (const auto& entry : table) {
        const Outcome outcome = niceAfter(entry.level);
        const int expected = entry.needsRaise && !outcome.mayRaise ? kStartNice : entry.raisedNice;
        EXPECT_EQ(outcome.nice, expected) << "level " << entry.level;
    }
}

} // namespace
