// SPDX-License-Identifier: MIT
// The stretch's helper threads follow the CPUs the process may run on, not the machine's count:
// the test narrows its own affinity and counts the threads that one stretch starts, by standing
// in for pthread_create in front of the C library's.
#include "host/desktop/area_average.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace {

std::atomic<int> threadsStarted{0};

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Runs the stretch of a full-HD picture to the default texture size under the given CPU set and
// returns how many threads it started.
int helpersUnder(const cpu_set_t& cpus) {
    cpu_set_t saved;
    EXPECT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(sched_setaffinity(0, sizeof(cpus), &cpus), 0);
    const std::vector<std::uint32_t> pixels(1920u * 1080u, 0x00336699u);
    const PackedPixels source{pixels.data(), 1920, 1080, 1920, 16, 8, 0};
    std::vector<std::uint8_t> out(512u * 256u * 3u);
    threadsStarted = 0;
    areaAverageStretch(source, 512, 256, out.data());
    const int started = threadsStarted.load();
    EXPECT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(out[0], 0x99);
    return started;
}

// The first count CPUs of the process's own set.
cpu_set_t firstCpus(int count) {
    cpu_set_t own;
    CPU_ZERO(&own);
    sched_getaffinity(0, sizeof(own), &own);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    static const auto real = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    ++threadsStarted;
    return real(thread, attributes, start, argument);
}

TEST(AreaAverageThreads, OneBandPerUsableCpu) {
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof(own), &own), 0);
    const int usable = CPU_COUNT(&own);
    if (usable < 3)
        GTEST_SKIP() << "needs three usable CPUs to narrow the set to two, has " << usable;
    struct Case {
        int cpus;
        int helpers; // this thread works one band itself
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.cpus);
        EXPECT_EQ(helpersUnder(firstCpus(c.cpus)), c.helpers);
    }
}
