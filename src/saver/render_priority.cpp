// SPDX-License-Identifier: MIT
// The six levels of Priority and the thread priority each stands for.
#include "saver/render_priority.h"

#include "platform/threads/threads.h"

namespace {

constexpr int kPriorityTable[] = {
    THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
    THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL,
};
constexpr DWORD kPriorityLevels = sizeof(kPriorityTable) / sizeof(kPriorityTable[0]);

} // namespace

int renderThreadPriority(DWORD priority) {
    return priority < kPriorityLevels ? kPriorityTable[priority] : THREAD_PRIORITY_NORMAL;
}
