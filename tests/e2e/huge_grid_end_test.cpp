// SPDX-License-Identifier: MIT
// A run of the real program on the largest grid the dialog accepts, 99999 x 99999 cells (and as
// many children a piece), ended by SIGTERM while it is still starting (making its context,
// building its wall, compiling the wall's boxes: seconds in all): the process is gone within
// half a second, as when the grid is small, instead of finishing a wall it will never show.
// The same grid given on the command line ends as fast early in its start-up, and the most
// children a piece end within 100 ms, also a second in, while the first children's frame is
// drawn: a frame of tens of thousands of new pieces (each compiled as it is first drawn, a
// second in all) and a step that makes tens of thousands of children break off too. Later into
// a huge grid's start-up, what is left is Mesa's: deleting the context with tens of thousands of
// display lists takes 50 to 90 ms.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// How soon after the signal the run has ended: what a user ending the saver expects.
constexpr milliseconds EndWithin{500};
// Hang detection only, for a run that did not end in time.
constexpr milliseconds EndLimit{20000};

const char* const HugeGridStore =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"Mode\"=dword:00000000\n"
    "\"x_div\"=dword:0001869f\n"
    "\"y_div\"=dword:0001869f\n"
    "\"genChildren\"=dword:0001869f\n";

// One run of /s and arguments over store (nothing when null), signalled signalAfter its start:
// how long the process took to go after the signal. The test fails (and returns a huge figure)
// when the run misbehaves.
milliseconds endAfterSigterm(milliseconds signalAfter, const char* store = HugeGridStore,
                             std::vector<std::string> arguments = {}) {
    XvfbServer xvfb(1024, 768);
    EXPECT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
    TempConfigHome home;
    if (store != nullptr)
        home.writeStore(store);

    arguments.insert(arguments.begin(), "/s");
    const auto started = std::chrono::steady_clock::now();
    SaverProcess saver(arguments, {{"DISPLAY", xvfb.display()},
                                   {"XDG_CONFIG_HOME", home.path()},
                                   {"XSCREENSAVER_WINDOW", std::nullopt}});
    EXPECT_TRUE(saver.started());
    std::this_thread::sleep_until(started + signalAfter);
    EXPECT_TRUE(saver.running()) << saver.errorOutput();
    saver.signal(SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    const bool ended = saver.waitForExit(EndLimit);
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - signalled);
    EXPECT_TRUE(ended) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                   << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
    return ended ? took : EndLimit;
}

// How long after the program's start the signal comes.
class HugeGridEndTest : public testing::TestWithParam<int> {};

// A shared machine's scheduler can hold any one process back for a while, so the best of a few
// runs is held to the deadline: a run that finishes its wall first misses it every time.
TEST_P(HugeGridEndTest, SigtermDuringTheStartUpEndsTheRunAtOnce) {
    constexpr int attempts = 3;
    milliseconds best = EndLimit;
    for (int attempt = 0; attempt < attempts && best > EndWithin; ++attempt) {
        best = std::min(best, endAfterSigterm(milliseconds{GetParam()}));
        if (HasFailure())
            return;
    }
    EXPECT_LE(best, EndWithin) << "the best of " << attempts << " runs ended " << best.count()
                               << " ms after SIGTERM";
}

std::string momentName(const testing::TestParamInfo<int>& info) {
    return "After" + std::to_string(info.param) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Moments, HugeGridEndTest, testing::Values(300, 1000), momentName);

// How soon after the signal a run on the command line's huge grid or child count has ended.
constexpr milliseconds CommandLineEndWithin{100};

struct HugeStart {
    const char* name;
    std::vector<std::string> arguments;
    int signalAfter; // milliseconds after the start
};

void PrintTo(const HugeStart& start, std::ostream* out) {
    *out << start.name;
}

class HugeStartEndTest : public testing::TestWithParam<HugeStart> {};

TEST_P(HugeStartEndTest, SigtermEndsTheRunAtOnce) {
    constexpr int attempts = 3;
    milliseconds best = EndLimit;
    for (int attempt = 0; attempt < attempts && best > CommandLineEndWithin; ++attempt) {
        best = std::min(best, endAfterSigterm(milliseconds{GetParam().signalAfter}, nullptr,
                                              GetParam().arguments));
        if (HasFailure())
            return;
    }
    EXPECT_LE(best, CommandLineEndWithin)
        << "the best of " << attempts << " runs ended " << best.count() << " ms after SIGTERM";
}

const HugeStart hugeStarts[] = {
    {"GridAfter300ms", {"--x-div", "99999", "--y-div", "99999"}, 300},
    {"ChildrenAfter300ms", {"--gen-children", "2147483647"}, 300},
    {"ChildrenAfter1000ms", {"--gen-children", "2147483647"}, 1000},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, HugeStartEndTest, testing::ValuesIn(hugeStarts),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
