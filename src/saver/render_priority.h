// SPDX-License-Identifier: MIT
// The priority table: the setting Priority (0 "Lowest" to 5 "Time Critical") to the RenderThread's
// thread priority.
#pragma once

#include "platform/win32.h"

// THREAD_PRIORITY_LOWEST .. THREAD_PRIORITY_TIME_CRITICAL for 0 to 5; NORMAL for any other value.
int renderThreadPriority(DWORD priority);
