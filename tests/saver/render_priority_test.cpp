// SPDX-License-Identifier: MIT
// The priority table: Priority 0 to 5 give the six thread priorities, anything else normal.
#include "saver/render_priority.h"

#include "platform/threads/threads.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderPriority, Table) {
    const struct {
        DWORD priority;
        int threadPriority;
    } table[] = {
        {0, THREAD_PRIORITY_LOWEST},
        {1, THREAD_PRIORITY_BELOW_NORMAL},
        {2, THREAD_PRIORITY_NORMAL},
        {3, THREAD_PRIORITY_ABOVE_NORMAL},
        {4, THREAD_PRIORITY_HIGHEST},
        {5, THREAD_PRIORITY_TIME_CRITICAL},
        {6, THREAD_PRIORITY_NORMAL},
        {100, THREAD_PRIORITY_NORMAL},
        {static_cast<DWORD>(-1), THREAD_PRIORITY_NORMAL},
    };
    for (const auto& entry : table)
        EXPECT_EQ(renderThreadPriority(entry.priority), entry.threadPriority) << entry.priority;
}

} // namespace
