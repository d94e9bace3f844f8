// SPDX-License-Identifier: MIT
// Mesa's software rasteriser allocates its batches of drawing on the drawing thread and frees them
// when its own threads are done. glibc keeps the freed pages of a thread's arena resident unless
// asked to give them back, so with trails, whose frames queue many batches at times, a run's
// resident size climbed with each new high of queued batches and never came down. A trim walks
// the free memory of every arena, tens of milliseconds at worst, so it comes only every so many
// frames.
#include "host/run/freed_memory.h"

#include <malloc.h>

namespace {
constexpr unsigned FramesPerTrim = 512;
unsigned framesSinceTrim = 0;
} // namespace

void freedMemoryAfterSwap() {
    if (++framesSinceTrim < FramesPerTrim)
        return;
    framesSinceTrim = 0;
    malloc_trim(0);
}
