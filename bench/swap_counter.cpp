// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that wraps glXSwapBuffers and eglSwapBuffers to measure any GL program, on
// X11 or Wayland, the same way: the time from launch to the end of the first swap, then, after a
// warm-up, the frame rate, the process's CPU time per frame and its peak resident memory, and when
// asked the display server's CPU time per frame over the same frames. After the last measured
// frame it writes one line to $SWAP_COUNTER_OUT and ends the process, so that programs which only
// stop when killed (the peers) are measured like those that stop by themselves.
//
//   SWAP_COUNTER_OUT   file the line is appended to (required; without it the library only
//                      passes the swaps through)
//   SWAP_COUNTER_LAUNCH_NS   CLOCK_REALTIME nanoseconds at launch (default: the library's load)
//   SWAP_COUNTER_WARMUP      swaps before the measured frames (default 60)
//   SWAP_COUNTER_FRAMES      measured swaps (default 300; 0 measures none and ends at exit)
//   SWAP_COUNTER_SERVER_PID  the display server's process (Xvfb, sway), whose CPU time over the
//                            measured frames is counted too (default: none, reported as 0)
//
// The line: first_swap_ms=F frames=N seconds=S fps=R cpu_ms_per_frame=C
//           server_cpu_ms_per_frame=V peak_rss_kb=K
#include <GL/glx.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

double realtimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The user and system time of process pid in seconds, from /proc/PID/stat: its 14th and 15th
// fields, in clock ticks, counted from the end of the command name in parentheses, which may
// hold spaces; -1 when unreadable.
double processCpuSeconds(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char text[1024];
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    const char* after = std::strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (after == nullptr ||
        std::sscanf(after + 1, "%*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %lu %lu", &user,
                    &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

struct Counter {
    const char* out = nullptr;
    double launchNs = 0;
    long warmup = 60;
    long frames = 300;
    long serverPid = 0;
    long swaps = 0;
    double firstSwapMs = -1;
    double steadyStart = 0;
    double steadyCpu = 0;
    double steadyServerCpu = -1;
    bool reported = false;
};

Counter counter;

// Programs that never swap (the launchers in front of the measured one) write nothing.
void report() {
    if (counter.reported || counter.out == nullptr || counter.swaps == 0)
        return;
    counter.reported = true;
    const long measured = counter.swaps - counter.warmup;
    const double seconds = measured > 0 ? monotonicSeconds() - counter.steadyStart : 0;
    const double cpu = measured > 0 ? cpuSeconds() - counter.steadyCpu : 0;
    const double serverCpuNow = counter.serverPid > 0 ? processCpuSeconds(counter.serverPid) : -1;
    const double serverCpu = measured > 0 && counter.steadyServerCpu >= 0 && serverCpuNow >= 0
                                 ? serverCpuNow - counter.steadyServerCpu
                                 : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (FILE* file = std::fopen(counter.out, "a")) {
        std::fprintf(file,
                     "first_swap_ms=%.1f frames=%ld seconds=%.3f fps=%.2f cpu_ms_per_frame=%.2f "
                     "server_cpu_ms_per_frame=%.2f peak_rss_kb=%ld\n",
                     counter.firstSwapMs, measured > 0 ? measured : 0, seconds,
                     seconds > 0 ? static_cast<double>(measured) / seconds : 0.0,
                     measured > 0 ? cpu * 1000.0 / static_cast<double>(measured) : 0.0,
                     measured > 0 ? serverCpu * 1000.0 / static_cast<double>(measured) : 0.0,
                     usage.ru_maxrss);
        std::fclose(file);
    }
}

__attribute__((constructor)) void startCounter() {
    counter.out = std::getenv("SWAP_COUNTER_OUT");
    counter.launchNs = static_cast<double>(envNumber("SWAP_COUNTER_LAUNCH_NS", 0));
    if (counter.launchNs == 0)
        counter.launchNs = realtimeNs();
    // The measured frames start at the end of a swap, so at least the first one is warm-up.
    counter.warmup = std::max(1L, envNumber("SWAP_COUNTER_WARMUP", counter.warmup));
    counter.frames = envNumber("SWAP_COUNTER_FRAMES", counter.frames);
    counter.serverPid = envNumber("SWAP_COUNTER_SERVER_PID", 0);
}

__attribute__((destructor)) void endCounter() {
    report();
}

void countSwap() {
    ++counter.swaps;
    if (counter.swaps == 1)
        counter.firstSwapMs = (realtimeNs() - counter.launchNs) / 1e6;
    if (counter.swaps == counter.warmup) {
        counter.steadyStart = monotonicSeconds();
        counter.steadyCpu = cpuSeconds();
        if (counter.serverPid > 0)
            counter.steadyServerCpu = processCpuSeconds(counter.serverPid);
    }
    if (counter.frames > 0 && counter.swaps == counter.warmup + counter.frames) {
        report();
        _exit(0);
    }
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    countSwap();
}

// EGL's types, without its headers: EGLBoolean is a 32-bit unsigned, the handles are pointers.
extern "C" unsigned eglSwapBuffers(void* display, void* surface) {
    static const auto real =
        reinterpret_cast<unsigned (*)(void*, void*)>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    const unsigned swapped = real(display, surface);
    countSwap();
    return swapped;
}
