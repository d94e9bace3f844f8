// SPDX-License-Identifier: MIT
// The worker thread of a run: it runs its routine with its parameter, the wait returns after its
// end, and the six priorities become nice values on that thread alone.
#include "platform/threads/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Shared between a test and its worker. The test sets release only after any priority change, so
// the nice value the worker then stores already reflects it; seen is a plain int because the test
// reads it only after the wait.
struct ThreadRecord {
    std::atomic<bool> release{false};
    std::atomic<int> nice{0};
    int seen = 0;
};

DWORD recordRun(LPVOID parameter) {
    auto* record = static_cast<ThreadRecord*>(parameter);
    record->seen = 42;
    while (!record->release.load())
        Sleep(0);
    errno = 0;
    // On Linux, PRIO_PROCESS with a kernel thread id addresses that one thread, not the whole
    // process.
    record->nice.store(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))));
    return 0;
}

TEST(Threads, NiceStepTable) {
    // The last three rows are values that are no priority level, two of them just outside the
    // range from lowest to highest; they count as normal, step 0.
    const struct {
        int priority;
        int nice;
    } table[] = {
        {THREAD_PRIORITY_LOWEST, 10},
        {THREAD_PRIORITY_BELOW_NORMAL, 5},
        {THREAD_PRIORITY_NORMAL, 0},
        {THREAD_PRIORITY_ABOVE_NORMAL, -5},
        {THREAD_PRIORITY_HIGHEST, -10},
        {THREAD_PRIORITY_TIME_CRITICAL, -15},
        {3, 0},
        {-3, 0},
        {100, 0},
    };
    for (const auto& entry : table)
        EXPECT_EQ(threadNiceStep(entry.priority), entry.nice) << entry.priority;
}

TEST(Threads, WaitReturnsAfterTheRoutineRanWithItsParameter) {
    // The record lives on this stack frame while the worker uses it, so the test has to wait for
    // the thread before it returns.
    ThreadRecord record;
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, recordRun, &record, 0, &threadId);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(threadId, 0u);
    EXPECT_NE(threadId, static_cast<DWORD>(syscall(SYS_gettid)));
    record.release.store(true);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(record.seen, 42);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, LowestPriorityNicesOnlyThatThread) {
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    ThreadRecord record;
    HANDLE thread = CreateThread(nullptr, 0, recordRun, &record, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The worker is still looping on release here, so the priority is applied to a running thread
    // before it reads its own value.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
    record.release.store(true);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // Nice values stop at 19: a start of 0 gives 10, a start of 12 gives 19 rather than 22.
    EXPECT_EQ(record.nice.load(), std::min(ownNice + 10, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), ownNice);
}

TEST(Threads, RefusedPriorityLeavesTheThreadAsItWas) {
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    ThreadRecord record;
    HANDLE thread = CreateThread(nullptr, 0, recordRun, &record, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const BOOL raised = SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    record.release.store(true);
    WaitForSingleObject(thread, INFINITE);
    // The result of the call picks the expectation: from a start of 0, a granted raise must give
    // -15 and a refused one 0. From -10 a granted raise stops at -20, the lowest nice value.
    CloseHandle(thread);
    // Raising needs privileges: either it was granted, or the thread kept the creator's value.
    EXPECT_EQ(record.nice.load(), raised ? std::max(ownNice - 15, -20) : ownNice);
}

// With INFINITE as the limit, a null handle must fail at once instead of blocking the test.
TEST(Threads, NullHandleIsRefused) {
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(nullptr));
}

} // namespace
