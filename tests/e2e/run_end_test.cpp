// SPDX-License-Identifier: MIT
// The end of a full-screen run of the real program when its write-back is slow or cannot be
// done. While another process holds the settings store's lock (a dialog saving on a slow disk,
// a stopped or traced process), a key or SIGTERM still ends the run at once: the write-back
// gives up after its short wait, so the store keeps every byte it had, and one line on stderr
// says so. Over a store of many megabytes, the desktop is back at once after the key, while the
// process goes on to write the store whole.
#include <gtest/gtest.h>

#include "e2e/large_store.h"
#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// How soon after the key or the signal the process has ended.
constexpr milliseconds EndWithin{100};
// Hang detection only.
constexpr milliseconds StartLimit{20000};
constexpr milliseconds EndLimit{20000};

// A store the run would change on its way out (the frame counter goes on, the explode mode's
// values are written back), so that an unchanged file shows the write-back was skipped.
const char* const Store = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\"
                          "Quorvane]\n\"Mode\"=dword:00000000\n";

// The lock taken on a descriptor of the test's own, which conflicts with any other
// descriptor's lock on the file, as another process's would.
class HeldLock {
  public:
    explicit HeldLock(const std::string& lockFile)
        : descriptor(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~HeldLock() {
        if (descriptor >= 0)
            close(descriptor);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

  private:
    int descriptor;
};

enum class Ending { key, sigterm };

// One run, ended as asked while the lock is held: how long the process took to go after the
// key or the signal. The test fails (and returns a huge figure) when the run misbehaves.
milliseconds endWithTheLockHeld(Ending ending) {
    constexpr milliseconds failed = EndLimit;
    XvfbServer xvfb(320, 240);
    EXPECT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
    Display* display = xvfb.started() ? XOpenDisplay(xvfb.display().c_str()) : nullptr;
    EXPECT_NE(display, nullptr);
    if (display == nullptr)
        return failed;
    TempConfigHome home;
    home.writeStore(Store);
    HeldLock lock(home.storeFile() + ".lock");
    EXPECT_TRUE(lock.held());

    SaverProcess saver({"/s"}, {{"DISPLAY", xvfb.display()},
                                {"XDG_CONFIG_HOME", home.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt}});
    const bool drawing = saver.started() && waitForFullScreenSaver(display, StartLimit) != 0;
    EXPECT_TRUE(drawing) << saver.errorOutput();
    milliseconds took = failed;
    if (drawing) {
        if (ending == Ending::key) {
            const KeyCode space = XKeysymToKeycode(display, XK_space);
            XTestFakeKeyEvent(display, space, True, 0);
            XTestFakeKeyEvent(display, space, False, 0);
            XSync(display, False);
        } else {
            saver.signal(SIGTERM);
        }
        const auto asked = std::chrono::steady_clock::now();
        const bool ended = saver.waitForExit(EndLimit);
        took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_TRUE(ended) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(),
                  "quorvane: the settings could not be saved to \"" + home.storeFile() +
                      "\": another process holds its lock \"" + home.storeFile() + ".lock\"\n");
        EXPECT_EQ(home.readStore(), std::optional<std::string>(Store));
    }
    XCloseDisplay(display);
    return took;
}

class HeldLockEndTest : public testing::TestWithParam<Ending> {};

// A shared machine's scheduler can hold any one process back for tens of milliseconds, so the
// best of a few runs is held to the deadline: a run that waits for the lock misses it every
// time.
TEST_P(HeldLockEndTest, TheRunEndsAtOnceAndTheStoreIsUnchanged) {
    constexpr int attempts = 3;
    milliseconds best = EndLimit;
    for (int attempt = 0; attempt < attempts && best > EndWithin; ++attempt) {
        best = std::min(best, endWithTheLockHeld(GetParam()));
        if (HasFailure())
            return;
    }
    EXPECT_LE(best, EndWithin) << "the best of " << attempts << " runs ended " << best.count()
                               << " ms after it was asked to";
}

bool saverWindowViewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Whether a client of the user's (here the test) can take the keyboard and the pointer.
bool inputIsFree(Display* display) {
    const Window root = DefaultRootWindow(display);
    const bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                        CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return keyboard && pointer;
}

TEST(LargeStoreEndTest, TheDesktopIsBackAtOnceAndTheStoreKeepsEveryValue) {
    constexpr int otherValues = 500000;
    XvfbServer xvfb(320, 240);
    ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    TempConfigHome home;
    home.writeStore(largeStore(Store, otherValues));

    SaverProcess saver({"/s"}, {{"DISPLAY", xvfb.display()},
                                {"XDG_CONFIG_HOME", home.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_TRUE(saver.started());
    const Window window = waitForFullScreenSaver(display, StartLimit);
    ASSERT_NE(window, 0u) << saver.errorOutput();
    // The window shows before the run takes the grabs; the key must come once it holds them.
    const auto shown = std::chrono::steady_clock::now();
    while (inputIsFree(display) && std::chrono::steady_clock::now() - shown < StartLimit)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_FALSE(inputIsFree(display)) << "the run never took the keyboard and the pointer";
    const KeyCode space = XKeysymToKeycode(display, XK_space);
    XTestFakeKeyEvent(display, space, True, 0);
    XTestFakeKeyEvent(display, space, False, 0);
    XSync(display, False);
    const auto asked = std::chrono::steady_clock::now();
    while ((saverWindowViewable(display, window) || !inputIsFree(display)) &&
           std::chrono::steady_clock::now() - asked < EndLimit)
        std::this_thread::sleep_for(milliseconds(1));
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - asked);
    EXPECT_LE(took, EndWithin) << "the desktop came back " << took.count() << " ms after the key";

    ASSERT_TRUE(saver.waitForExit(EndLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.errorOutput(), "");
    const std::optional<std::string> written = home.readStore();
    ASSERT_TRUE(written.has_value());
    const std::string original = largeStore(Store, otherValues);
    EXPECT_NE(*written, original) << "the run wrote nothing back";
    const std::string others = otherProgramsKey(original);
    EXPECT_NE(written->find(others), std::string::npos) << "another program's values were lost";
    XCloseDisplay(display);
}

std::string endingName(const testing::TestParamInfo<Ending>& info) {
    return info.param == Ending::key ? "Key" : "Sigterm";
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldLockEndTest, testing::Values(Ending::key, Ending::sigterm),
                         endingName);

} // namespace
