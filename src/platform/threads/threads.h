// SPDX-License-Identifier: MIT
// The thread services of Win32 that a run uses: one worker thread, its priority, giving up the
// time slice, and waiting for the thread's end.
#pragma once

#include "platform/win32.h"

#include <cstddef>

struct PlatformThread;
using HANDLE = PlatformThread*;
using LPVOID = void*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Starts start(parameter) on a new thread with the default stack. Only null attributes, a stack
// size of 0 and creation flags of 0 are supported. The thread's id goes to threadId when given.
HANDLE CreateThread(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, DWORD* threadId);

// Gives the thread the nice value it started with plus the step of priority (threadNiceStep),
// kept within the nice range. FALSE when the system refuses it (raising a priority needs
// privileges); the thread then keeps its priority.
BOOL SetThreadPriority(HANDLE thread, int priority);

// The step of the nice value that stands for a Win32 thread priority: from +10 for "lowest" to
// -15 for "time critical", 0 for "normal" and for any value that is not one of the six. Never
// real-time.
int threadNiceStep(int priority);

// Sleep(0) gives up the rest of the time slice; any other value sleeps that many milliseconds.
void Sleep(DWORD milliseconds);

// Waits for the thread's end, at most milliseconds (INFINITE: without limit); WAIT_TIMEOUT when
// the thread is still running then.
DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds);

// Frees the handle; a thread still running goes on, detached.
BOOL CloseHandle(HANDLE thread);

// Whether a thread was let go while still running (CloseHandle after a wait that timed out):
// the process then ends without it, as its static records may still be in that thread's use.
bool threadsLeftRunning();
