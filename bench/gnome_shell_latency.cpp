// SPDX-License-Identifier: MIT
// How fast the GNOME Shell extension brings the built saver up and takes it down, in a private
// headless GNOME Shell at 1024x768 (tests/support/gnome_shell_server.h): from the moment the idle
// watch fires to the saver window's first frame on the screen (the shell's own clock, through
// the tests' interface), and from a key given through Mutter's remote desktop interface to the
// saver's process gone. Rounds follow each other in one shell, each after the idle delay.
// Prints the median and the worst of each.
#include "support/gnome_shell_server.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 10;
constexpr auto kLimit = std::chrono::seconds(30);
constexpr unsigned kSpaceKeysym = 0x20;

void report(const char* what, std::vector<double> samples) {
    if (samples.empty()) {
        std::printf("%-40s no sample\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    std::printf("%-40s median %7.1f ms   worst %7.1f ms   (%zu runs)\n", what,
                samples[samples.size() / 2], samples.back(), samples.size());
}

template <typename Holds> bool waitFor(Holds holds) {
    const auto deadline = Clock::now() + kLimit;
    while (!holds()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

int main() {
    GnomeShellServer shell;
    if (!shell.started()) {
        std::fprintf(stderr, "gnome_shell_latency: %s%s\n", shell.skipReason().c_str(),
                     shell.failure().c_str());
        return 1;
    }
    std::vector<double> toFirstFrame, toGone;
    std::int64_t lastShown = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::int64_t idleAt = 0, shownAt = 0;
        std::vector<pid_t> savers;
        if (!waitFor([&] {
                savers = shell.saverProcesses();
                return shell.times(idleAt, shownAt) && shownAt != lastShown && !savers.empty();
            })) {
            std::fprintf(stderr, "gnome_shell_latency: no saver in round %d\n%s", round,
                         shell.log().c_str());
            return 1;
        }
        lastShown = shownAt;
        toFirstFrame.push_back(static_cast<double>(shownAt - idleAt) / 1000.0);
        const auto pressed = Clock::now();
        if (!shell.pressKey(kSpaceKeysym) ||
            !waitFor([&] { return std::all_of(savers.begin(), savers.end(), processEnded); })) {
            std::fprintf(stderr, "gnome_shell_latency: the saver did not end in round %d\n", round);
            return 1;
        }
        toGone.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    }
    report("idle watch to the saver's first frame", toFirstFrame);
    report("key to the saver's process gone", toGone);
    return 0;
}
