// SPDX-License-Identifier: MIT
// Mesa's software rasteriser allocates its batches of drawing on the drawing thread and frees them
// when its own threads are done. glibc keeps the freed pages of a thread's arena resident unless
// asked to give them back, so with trails, whose frames queue many batches at times, a run's
// resident size climbed with each new high of queued batches and never came down. A trim walks
// the free memory of every arena: about a millisecond where little was freed, up to 8 ms after
// a frame of trails at 1024 x 768, so it comes every 64 frames, every few seconds with trails.
#include "host/run/freed_memory.h"

#include <malloc.h>

namespace {
constexpr unsigned FramesPerTrim = 64;
unsigned framesSinceTrim = 0;
} // namespace

void freedMemoryAfterSwap() {
    if (++framesSinceTrim < FramesPerTrim)
        return;
    framesSinceTrim = 0;
    malloc_trim(0);
}
