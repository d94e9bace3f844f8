// SPDX-License-Identifier: MIT
// Implements CreateThread, SetThreadPriority, Sleep, WaitForSingleObject and CloseHandle over
// std::thread. A priority is a step of the nice value from the one the thread started with (its
// creator's), set on the thread's own kernel id (setpriority on the tid): a host such as
// XScreenSaver starts its programs niced, and a level must not undo that. Real-time scheduling
// is never used, since an unpaced render loop under SCHED_FIFO can freeze a desktop.
#include "platform/threads/threads.h"

#include "platform/threads/thread_hooks.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

struct PlatformThread {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable ended;
    pid_t tid = 0;
    int startNice = 0;
    bool finished = false;
};

namespace {

struct PriorityStep {
    int priority;
    int niceStep;
};

constexpr int kMostNice = 19;
constexpr int kLeastNice = -20;

constexpr PriorityStep kPrioritySteps[] = {
    {THREAD_PRIORITY_LOWEST, 10},   {THREAD_PRIORITY_BELOW_NORMAL, 5},
    {THREAD_PRIORITY_NORMAL, 0},    {THREAD_PRIORITY_ABOVE_NORMAL, -5},
    {THREAD_PRIORITY_HIGHEST, -10}, {THREAD_PRIORITY_TIME_CRITICAL, -15},
};

void threadRun(PlatformThread* handle, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    {
        // Notified under the lock: once the creator sees the id it may free the handle.
        std::lock_guard<std::mutex> lock(handle->mutex);
        handle->tid = static_cast<pid_t>(syscall(SYS_gettid));
        handle->startNice = getpriority(PRIO_PROCESS, static_cast<id_t>(handle->tid));
        handle->started.notify_one();
    }
    start(parameter);
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->finished = true;
    handle->ended.notify_all();
}

std::atomic<bool> threadLeftRunning{false};

} // namespace

HANDLE CreateThread(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, DWORD* threadId) {
    assert(attributes == nullptr && stackSize == 0 && creationFlags == 0 &&
           "only default threads are supported");
    (void)attributes;
    (void)stackSize;
    (void)creationFlags;
    auto* handle = new PlatformThread;
    try {
        handle->thread = std::thread(threadRun, handle, start, parameter);
    } catch (const std::system_error& refused) {
        delete handle;
        hostThreadNotStarted(refused.code().message().c_str());
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(handle->mutex);
    handle->started.wait(lock, [handle] { return handle->tid != 0; });
    if (threadId != nullptr)
        *threadId = static_cast<DWORD>(handle->tid);
    return handle;
}

int threadNiceStep(int priority) {
    for (const PriorityStep& entry : kPrioritySteps) {
        if (entry.priority == priority)
            return entry.niceStep;
    }
    return 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread == nullptr)
        return FALSE;
    const int nice =
        std::clamp(thread->startNice + threadNiceStep(priority), kLeastNice, kMostNice);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread->tid), nice) == 0 ? TRUE : FALSE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds) {
    if (thread == nullptr || !thread->thread.joinable())
        return WAIT_FAILED;
    if (milliseconds != INFINITE) {
        std::unique_lock<std::mutex> lock(thread->mutex);
        if (!thread->ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [thread] { return thread->finished; }))
            return WAIT_TIMEOUT;
    }
    thread->thread.join();
    return WAIT_OBJECT_0;
}

// A thread let go while running keeps its handle, whose lock it takes as it ends.
BOOL CloseHandle(HANDLE thread) {
    if (thread == nullptr)
        return FALSE;
    if (thread->thread.joinable()) {
        std::lock_guard<std::mutex> lock(thread->mutex);
        if (!thread->finished) {
            threadLeftRunning.store(true);
            thread->thread.detach();
            return TRUE;
        }
        thread->thread.detach();
    }
    delete thread;
    return TRUE;
}

bool threadsLeftRunning() {
    return threadLeftRunning.load();
}
