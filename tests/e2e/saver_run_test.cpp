// SPDX-License-Identifier: MIT
// The built saver run end to end in a private Xvfb: full-screen runs that end on input, runs in a
// window the test made that end on a signal or the window's destruction, the screenshot, and
// what a command line that cannot be served gets.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "host/desktop/picture_file.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Starts the saver against a private X server and checks how it appears on the screen, what ends
// it and what it leaves behind. The fixture owns the server, a second connection to it and an
// empty settings folder; start builds the environment from these and expectCleanEnd judges the
// finish. Tests that act on a live run first wait for its window or its signal handler, since
// input or a signal sent earlier would test something else. Two parameterised suites repeat one
// test body over kinds of input and over command lines.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
// Differs from the screen size in both directions, so a picture's size tells whether the run drew
// into the host window or over the whole screen.
constexpr int kHostWidth = 120;
constexpr int kHostHeight = 90;
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr milliseconds kStartLimit = seconds(20);
// A limit for runs that should finish by themselves or have just been told to end.
constexpr milliseconds kEndLimit = seconds(10);

// Writes an id as the command line takes it in hexadecimal, for example 2097153 as "0x200001". One
// preview test passes the id in decimal instead, so both forms are exercised.
std::string hexId(unsigned long window) {
    char text[32];
    std::snprintf(text, sizeof(text), "0x%lx", window);
    return text;
}

class SaverRunTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display();
    }

    // Runs before the members are destroyed, so the connection closes while the server is still
    // up. The pointer is null when SetUp stopped early.
    void TearDown() override {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    std::unique_ptr<SaverProcess>
    start(const std::vector<std::string>& arguments,
          std::map<std::string, std::optional<std::string>> extra = {}) {
        // emplace keeps an entry that is already there, so what a test passes in extra wins over
        // these defaults. That is how one test removes DISPLAY and others set XSCREENSAVER_WINDOW,
        // while the rest are shielded from a value in the developer's own session.
        extra.emplace("DISPLAY", xvfb.display());
        extra.emplace("XDG_CONFIG_HOME", configHome);
        extra.emplace("XSCREENSAVER_WINDOW", std::nullopt);
        return std::make_unique<SaverProcess>(arguments, extra);
    }

    // A run killed by a signal reports exit code -1 and fails here, so after a SIGTERM this passes
    // just when the saver handled the signal and returned 0. The fatal check on the wait leaves
    // this helper alone, not the calling test.
    static void expectCleanEnd(SaverProcess& saver) {
        ASSERT_TRUE(saver.waitForExit(kEndLimit)) << "the run did not end";
        EXPECT_EQ(saver.exitCode(), 0) << "signal " << saver.termSignal() << "\n"
                                       << saver.errorOutput();
        EXPECT_EQ(saver.errorOutput(), "");
    }

    XvfbServer xvfb{kScreenWidth, kScreenHeight};
    Display* display = nullptr;
    TempFolder temp{"quorvane-e2e-config"};
    // Initialised from temp, so it must stay declared after it.
    const std::string configHome = temp.path();
};

TEST_F(SaverRunTest, FramesOptionEndsTheRunAndTheScreenshotIsTheScreen) {
    TemporaryFile shot(".png");
    auto saver = start({"/s", "--frames", "5", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture picture;
    ASSERT_TRUE(pictureLoadFile(shot.path(), picture)) << shot.path();
    // The picture has the size of the whole screen, which shows that a plain /s run is not
    // confined to a smaller window.
    EXPECT_EQ(picture.width, kScreenWidth);
    EXPECT_EQ(picture.height, kScreenHeight);
}

enum class Input { key, button, motion };

// Lets GoogleTest print the parameter as a number in failure messages.
void PrintTo(Input input, std::ostream* out) {
    *out << static_cast<int>(input);
}

class SaverInputTest : public SaverRunTest, public testing::WithParamInterface<Input> {};

TEST_P(SaverInputTest, InputEndsAFullScreenRun) {
    auto saver = start({"/s"});
    // Input sent before the window is up could miss the saver, and the run would then go on until
    // the time limit.
    const Window window = waitForFullScreenSaver(display, kStartLimit);
    ASSERT_NE(window, 0u) << "no full-screen saver window appeared\n" << saver->errorOutput();
    int major = 0, minor = 0, event = 0, error = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    switch (GetParam()) {
    case Input::key: {
        const KeyCode space = XKeysymToKeycode(display, XK_space);
        // The fake event takes a keycode, which depends on the server's keyboard map, so it is
        // looked up from the keysym. The release follows the press so that the key is not left
        // held down in the server.
        XTestFakeKeyEvent(display, space, True, 0);
        XTestFakeKeyEvent(display, space, False, 0);
        break;
    }
    case Input::button:
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        break;
    case Input::motion:
        // Moves the pointer 50 pixels in a straight line (40 across, 30 down), well beyond the few
        // pixels that the jitter test expects to be ignored.
        XTestFakeRelativeMotionEvent(display, 40, 30, 0);
        break;
    }
    // Xlib queues requests; this sends them and waits until the server has handled them, so the
    // time limit below starts after the input.
    XSync(display, False);
    expectCleanEnd(*saver);
}

// Indexed by the enum's value, so the names must keep the order of Input's enumerators.
std::string inputName(const testing::TestParamInfo<Input>& info) {
    const char* const inputNames[] = {"key", "button", "motion"};
    return inputNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Inputs, SaverInputTest,
                         testing::Values(Input::key, Input::button, Input::motion), inputName);

TEST_F(SaverRunTest, PointerJitterDoesNotEndTheRun) {
    auto saver = start({"/s"});
    ASSERT_NE(waitForFullScreenSaver(display, kStartLimit), 0u) << saver->errorOutput();
    // Two small moves that add up to 1 across and 2 down, so neither a single step nor their sum
    // should count as the user coming back.
    XTestFakeRelativeMotionEvent(display, 2, 1, 0);
    XTestFakeRelativeMotionEvent(display, -1, 1, 0);
    XSync(display, False);
    // False means the process is still running after 300 ms. The SIGTERM that follows then shows
    // it was alive and responsive, not stuck.
    EXPECT_FALSE(saver->waitForExit(milliseconds(300)));
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(SaverRunTest, SignalsEndAFullScreenRun) {
    // The runs share one server, so each must be gone before the next starts; otherwise the wait
    // could find the previous run's window.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        auto saver = start({"/s"});
        ASSERT_NE(waitForFullScreenSaver(display, kStartLimit), 0u) << saver->errorOutput();
        saver->signal(signalNumber);
        expectCleanEnd(*saver);
    }
}

// True once the process catches signalNumber (its SigCgt mask in /proc).
bool catchesSignal(pid_t pid, int signalNumber, milliseconds limit) {
    // The file is opened anew on each pass because its text is a snapshot. If the process has
    // gone, the open fails and the loop runs on to the limit, then returns false.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) == 0) {
                // Skips the 7 characters of "SigCgt:"; stoull passes over the tab and reads
                // hexadecimal. Signal n is bit n - 1, so SIGTERM (15) is bit 14, mask 0x4000.
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                if ((mask >> (signalNumber - 1) & 1ULL) != 0)
                    return true;
            }
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
}

TEST_F(SaverRunTest, SignalBeforeTheWindowShowsStillEndsCleanly) {
    auto saver = start({"/s"});
    // As soon as the run catches the signal, before its window is on the screen.
    ASSERT_TRUE(catchesSignal(saver->pid(), SIGTERM, kStartLimit));
    // Sent before the handler exists, the signal would kill the process by default and show as
    // exit code -1, which is why the mask is polled first.
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(SaverRunTest, PreviewFillsTheTestWindowAndEndsOnSigterm) {
    const Window host = createHostWindow(display, kHostWidth, kHostHeight);
    auto saver = start({"/p", std::to_string(host)});
    // The saver draws in a window that it is given time to set up in the host, so its size is read
    // after this wait.
    const Window drawable = waitForDrawable(display, host, kStartLimit);
    ASSERT_NE(drawable, 0u) << saver->errorOutput();
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, drawable, &attributes), 0);
    EXPECT_EQ(attributes.width, kHostWidth);
    EXPECT_EQ(attributes.height, kHostHeight);
    // The host keeps the input: the saver grabbed nothing.
    EXPECT_EQ(XGrabKeyboard(display, host, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(display, CurrentTime);
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(SaverRunTest, PreviewEndsWhenTheWindowIsDestroyed) {
    const Window host = createHostWindow(display, kHostWidth, kHostHeight);
    auto saver = start({"/p", hexId(host)});
    ASSERT_NE(waitForDrawable(display, host, kStartLimit), 0u) << saver->errorOutput();
    // The test's own connection destroys the window while the saver is drawing in it; the run must
    // take this as a normal end, with code 0 and no X error text.
    XDestroyWindow(display, host);
    XSync(display, False);
    expectCleanEnd(*saver);
}

TEST_F(SaverRunTest, WindowIdRunDrawsTheWindowsSize) {
    const Window host = createHostWindow(display, kHostWidth, kHostHeight);
    TemporaryFile shot(".png");
    auto saver =
        start({"/s", "--window-id", hexId(host), "--frames", "3", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture picture;
    ASSERT_TRUE(pictureLoadFile(shot.path(), picture));
    // The host's 120 by 90, not the screen's 320 by 240.
    EXPECT_EQ(picture.width, kHostWidth);
    EXPECT_EQ(picture.height, kHostHeight);
}

TEST_F(SaverRunTest, RootRunDrawsIntoXscreensaverWindow) {
    const Window host = createHostWindow(display, kHostWidth, kHostHeight);
    auto saver = start({"-root"}, {{"XSCREENSAVER_WINDOW", hexId(host)}});
    ASSERT_NE(waitForDrawable(display, host, kStartLimit), 0u) << saver->errorOutput();
    saver->signal(SIGTERM);
    expectCleanEnd(*saver);
}

TEST_F(SaverRunTest, RootRunWithoutHostCoversTheScreenButNeverTheRootItself) {
    TemporaryFile shot(".png");
    auto saver = start({"--root", "--frames", "2", "--screenshot", shot.path()});
    expectCleanEnd(*saver);
    RgbPicture picture;
    ASSERT_TRUE(pictureLoadFile(shot.path(), picture));
    EXPECT_EQ(picture.width, kScreenWidth);
    // Nothing of the saver is left on the root.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Lists the root's direct children after the process has ended. The array belongs to the
    // caller and is freed before the count is checked, so a failing check cannot leak it.
    ASSERT_NE(XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count),
              0);
    if (children != nullptr)
        XFree(children);
    EXPECT_EQ(count, 0u);
}

TEST_F(SaverRunTest, HostedRunEndsWhenItsParentDies) {
    // The test adopts orphans, so that it can reap the saver after its parent has gone.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const Window host = createHostWindow(display, kHostWidth, kHostHeight);
    // The shell starts the saver in the background, prints its pid with $! and then waits, so it
    // stays alive as the saver's parent until the test kills it.
    const std::string command =
        std::string("\"") + QUORVANE_BINARY + "\" --window-id " + hexId(host) + " & echo $! ; wait";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t shell = fork();
    // In the child, standard output becomes the pipe so that the pid reaches the test. _exit is
    // used when execl fails, so the copied test process does not run its own exit handlers.
    if (shell == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char text[32] = {};
    ASSERT_GT(read(pipeEnds[0], text, sizeof(text) - 1), 0);
    close(pipeEnds[0]);
    // stol stops at the newline that echo adds.
    const pid_t saverPid = static_cast<pid_t>(std::stol(text));
    ASSERT_NE(waitForDrawable(display, host, kStartLimit), 0u);
    // SIGKILL gives the shell no chance to pass anything on, so the saver has to notice the loss
    // by itself. Waiting for the window first makes sure that it is fully running by then.
    kill(shell, SIGKILL);
    int status = 0;
    waitpid(shell, &status, 0);
    const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
    pid_t reaped = 0;
    while (reaped == 0 && std::chrono::steady_clock::now() < deadline) {
        // Gives 0 while the saver runs and its pid once it has ended. An error gives -1, which
        // also leaves the loop and fails the comparison below.
        reaped = waitpid(saverPid, &status, WNOHANG);
        std::this_thread::sleep_for(milliseconds(2));
    }
    // Restored before the assertions, so a failure cannot leave the setting on for later tests in
    // this process.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (reaped == 0)
        kill(saverPid, SIGKILL);
    ASSERT_EQ(reaped, saverPid) << "the saver outlived its parent";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* output;      // expected within stdout
    bool oneLineOfErrorText; // stderr holds exactly one line
};

void PrintTo(const ExitCase& exitCase, std::ostream* out) {
    *out << exitCase.name;
}

std::string exitCaseName(const testing::TestParamInfo<ExitCase>& info) {
    return info.param.name;
}

class SaverExitTest : public SaverRunTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(SaverExitTest, ExitCodeAndMessage) {
    const ExitCase& exitCase = GetParam();
    auto saver = start(exitCase.arguments);
    ASSERT_TRUE(saver->waitForExit(kEndLimit));
    EXPECT_EQ(saver->exitCode(), exitCase.exitCode) << saver->errorOutput();
    EXPECT_NE(saver->standardOutput().find(exitCase.output), std::string::npos)
        << saver->standardOutput();
    const std::string errors = saver->errorOutput();
    if (exitCase.oneLineOfErrorText) {
        ASSERT_FALSE(errors.empty());
        // The first newline must also be the last character, which means one complete line. The
        // emptiness check has to come first: with no text, size() - 1 wraps round to npos and the
        // comparison would hold.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    } else {
        EXPECT_EQ(errors, "");
    }
}

// The table separates two kinds of failure: 255 for a command line that is refused and 1 for a
// valid one whose window cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Table, SaverExitTest,
    testing::Values(ExitCase{"help", {"--help"}, 0, "usage: quorvane", false},
                    ExitCase{"version", {"-version"}, 0, "quorvane 1.", false},
                    ExitCase{"password_change", {"/a", "1234"}, 0, "", false},
                    ExitCase{"upper_case_s", {"/S", "--frames", "1"}, 0, "", false},
                    ExitCase{"dash_s", {"-s", "--frames=1"}, 0, "", false},
                    ExitCase{"unknown_letter", {"/x"}, 255, "", true},
                    ExitCase{"unknown_option", {"--fullscreen"}, 255, "", true},
                    ExitCase{"preview_without_id", {"/p"}, 255, "", true},
                    ExitCase{"bad_frames", {"/s", "--frames", "0"}, 255, "", true},
                    ExitCase{"missing_window", {"/p", "0x3fffff"}, 1, "", true},
                    ExitCase{"missing_window_id", {"--window-id", "0x3ffffe"}, 1, "", true}),
    exitCaseName);

// The nullopt entry takes the place of start's default, so the child runs with no DISPLAY at all.
TEST_F(SaverRunTest, NoDisplayIsOneLineAndExitOne) {
    auto saver = start({"/s"}, {{"DISPLAY", std::nullopt}});
    ASSERT_TRUE(saver->waitForExit(kEndLimit));
    EXPECT_EQ(saver->exitCode(), 1);
    const std::string errors = saver->errorOutput();
    EXPECT_NE(errors.find("X display"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

TEST_F(SaverRunTest, BadXscreensaverWindowIsRefused) {
    auto saver = start({"--root"}, {{"XSCREENSAVER_WINDOW", "nonsense"}});
    ASSERT_TRUE(saver->waitForExit(kEndLimit));
    EXPECT_EQ(saver->exitCode(), 1);
    EXPECT_NE(saver->errorOutput().find("XSCREENSAVER_WINDOW"), std::string::npos);
}

} // namespace
