// SPDX-License-Identifier: MIT
// A full-screen run of the real program started while another client holds the keyboard and
// the pointer: it says so once on stderr, keeps trying to take them, and ends on input as soon
// as the other client lets go.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr std::chrono::seconds kHangLimit{30};
constexpr std::chrono::milliseconds kStillRunning{800};
constexpr const char* kGrabsMissing = "holds the keyboard or the pointer";

// Presses and releases a key through XTest, as the user would.
void pressKey(Display* display) {
    const KeyCode key = XKeysymToKeycode(display, XK_space);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(GrabRetry, ARunWithoutItsGrabsEndsOnInputOnceItGetsThem) {
    XvfbServer server(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(server.started());
    TempConfigHome config;
    Display* holder = XOpenDisplay(server.display().c_str());
    ASSERT_NE(holder, nullptr);
    // The other client: a window of its own with the focus, the keyboard and the pointer, so
    // that no key reaches the saver but through a grab of its own.
    const Window own = createHostWindow(holder, 10, 10);
    XSetInputFocus(holder, own, RevertToPointerRoot, CurrentTime);
    ASSERT_EQ(XGrabKeyboard(holder, own, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    ASSERT_EQ(XGrabPointer(holder, own, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              GrabSuccess);
    XSync(holder, False);

    SaverProcess saver({"/s"}, {{"DISPLAY", server.display()},
                                {"XDG_CONFIG_HOME", config.path()},
                                {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_NE(waitForFullScreenSaver(holder, kHangLimit), 0u) << saver.errorOutput();
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (saver.errorOutput().find(kGrabsMissing) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(saver.errorOutput().find(kGrabsMissing), std::string::npos) << saver.errorOutput();
    pressKey(holder);
    EXPECT_FALSE(saver.waitForExit(kStillRunning)) << "a key the saver cannot have ended it";

    XUngrabPointer(holder, CurrentTime);
    XUngrabKeyboard(holder, CurrentTime);
    XSync(holder, False);
    // A key now and then until the saver, holding the keyboard at last, ends on one.
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline + kHangLimit) {
        pressKey(holder);
        ended = saver.waitForExit(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ended) << "input did not end the run once the grabs were free";
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_EQ(occurrences(saver.errorOutput(), kGrabsMissing), 1u) << saver.errorOutput();
    XCloseDisplay(holder);
}

} // namespace
