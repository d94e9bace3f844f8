// SPDX-License-Identifier: MIT
// Runs of the real program in a window of its own (--window, -window, or run options without a
// mode) on a private Xvfb: an ordinary top-level window titled "Quorvane" of 1280 x 720, or of
// the size and at the place -geometry gives, which ends on Esc, q, the window manager's close or
// a signal and on no other input; and in any run
// that has a window (its own or a host's), frames that follow the window's new size.
#include <gtest/gtest.h>

#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_scene_run.h"
#include "e2e/x11_watch.h"
#include "host/desktop/picture_file.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Larger than the window, so that it gets its own size.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr std::chrono::seconds kHangLimit{30};
// Long enough for an input that ends the run to have done so.
constexpr std::chrono::milliseconds kStillRunning{800};

bool hasDeleteProtocol(Display* display, Window window) {
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0)
        return false;
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

void sendKey(Display* display, Window window, KeySym symbol) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    XSendEvent(display, window, True, KeyPressMask, &event);
    XSync(display, False);
}

void sendButton(Display* display, Window window) {
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    XSendEvent(display, window, True, ButtonPressMask, &event);
    XSync(display, False);
}

// What a window manager sends when the user closes the window.
void sendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

class WindowRun : public StillSceneRun {
  protected:
    WindowRun() : StillSceneRun(kScreenWidth, kScreenHeight) {}

    std::map<std::string, std::optional<std::string>> environment() const {
        return {{"DISPLAY", server.display()},
                {"XDG_CONFIG_HOME", config.path()},
                {"XSCREENSAVER_WINDOW", std::nullopt}};
    }
};

TEST_F(WindowRun, EachSpellingOpensAnOrdinaryTitledWindowOfItsOwn) {
    const std::vector<std::vector<std::string>> spellings = {
        {"--window"}, {"-window"}, {"--fps"}, {"--delay", "20000"}, {"--seed", "3"}};
    for (const std::vector<std::string>& arguments : spellings) {
        SCOPED_TRACE(arguments.front());
        SaverProcess saver(arguments, environment());
        const Window window = waitForWindowedSaver(display, kHangLimit);
        ASSERT_NE(window, 0u) << saver.errorOutput();
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_FALSE(attributes.override_redirect);
        EXPECT_EQ(attributes.width, kWindowWidth);
        EXPECT_EQ(attributes.height, kWindowHeight);
        EXPECT_TRUE(hasDeleteProtocol(display, window));
        sendKey(display, window, XK_Escape);
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        XSync(display, False);
        EXPECT_EQ(findTitledWindow(display), 0u) << "the window is gone at the end";
    }
}

TEST_F(WindowRun, GeometrySizesAndPlacesTheWindowAsTheHacksDo) {
    struct Placement {
        std::vector<std::string> arguments;
        int width, height, x, y;
        long userHints; // the size and place a window manager is asked to keep
        int gravity;    // the corner the place is counted from; 0 for no place given
    };
    const Placement placements[] = {
        {{"-geometry", "640x480+10+20"}, 640, 480, 10, 20, USSize | USPosition, NorthWestGravity},
        {{"--geometry", "800x600"}, 800, 600, 0, 0, USSize, 0},
        {{"-geometry", "300x200-10-20"},
         300,
         200,
         kScreenWidth - 310,
         kScreenHeight - 220,
         USSize | USPosition,
         SouthEastGravity},
        // Each sign counts its own offset: -X+Y from the right and the top, +X-Y from the left
        // and the bottom.
        {{"-geometry", "300x200-10+20"},
         300,
         200,
         kScreenWidth - 310,
         20,
         USSize | USPosition,
         NorthEastGravity},
        {{"-geometry", "300x200+10-20"},
         300,
         200,
         10,
         kScreenHeight - 220,
         USSize | USPosition,
         SouthWestGravity},
        {{"-geometry", "4000x3000+0+0"},
         kScreenWidth,
         kScreenHeight,
         0,
         0,
         USSize | USPosition,
         NorthWestGravity},
        {{"-install", "-visual", "default"}, kWindowWidth, kWindowHeight, 0, 0, 0, 0},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.arguments.back());
        SaverProcess saver(placement.arguments, environment());
        const Window window = waitForWindowedSaver(display, kHangLimit);
        ASSERT_NE(window, 0u) << saver.errorOutput();
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_EQ(attributes.width, placement.width);
        EXPECT_EQ(attributes.height, placement.height);
        EXPECT_EQ(attributes.x, placement.x);
        EXPECT_EQ(attributes.y, placement.y);
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_NE(XGetWMNormalHints(display, window, &hints, &supplied), 0);
        EXPECT_EQ(hints.flags & (USSize | USPosition), placement.userHints);
        EXPECT_EQ((hints.flags & PWinGravity) != 0, placement.gravity != 0);
        if ((hints.flags & PWinGravity) != 0) {
            EXPECT_EQ(hints.win_gravity, placement.gravity);
        }
        sendKey(display, window, XK_Escape);
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    }
}

TEST_F(WindowRun, EndsOnEscQCloseAndSignalsButNoOtherInput) {
    struct Ending {
        const char* name;
        void (*end)(Display*, Window, SaverProcess&);
    };
    const Ending endings[] = {
        {"Esc", [](Display* d, Window w, SaverProcess&) { sendKey(d, w, XK_Escape); }},
        {"q", [](Display* d, Window w, SaverProcess&) { sendKey(d, w, XK_q); }},
        {"close", [](Display* d, Window w, SaverProcess&) { sendClose(d, w); }},
        {"SIGTERM", [](Display*, Window, SaverProcess& s) { s.signal(SIGTERM); }},
        {"SIGINT", [](Display*, Window, SaverProcess& s) { s.signal(SIGINT); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        SaverProcess saver({"--window"}, environment());
        const Window window = waitForWindowedSaver(display, kHangLimit);
        ASSERT_NE(window, 0u) << saver.errorOutput();
        sendKey(display, window, XK_a);
        sendKey(display, window, XK_space);
        sendButton(display, window);
        EXPECT_FALSE(saver.waitForExit(kStillRunning)) << "other input ended the run";
        ending.end(display, window, saver);
        ASSERT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    }
}

TEST(WindowRunSmallScreen, TheWindowTakesTheScreenWhenTheScreenIsSmaller) {
    constexpr int kSmallWidth = 1000;
    constexpr int kSmallHeight = 600;
    XvfbServer server(kSmallWidth, kSmallHeight);
    ASSERT_TRUE(server.started());
    TempConfigHome config;
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    SaverProcess saver({"--window"}, {{"DISPLAY", server.display()},
                                      {"XDG_CONFIG_HOME", config.path()},
                                      {"XSCREENSAVER_WINDOW", std::nullopt}});
    const Window window = waitForWindowedSaver(display, kHangLimit);
    ASSERT_NE(window, 0u) << saver.errorOutput();
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
    EXPECT_EQ(attributes.width, kSmallWidth);
    EXPECT_EQ(attributes.height, kSmallHeight);
    saver.signal(SIGTERM);
    EXPECT_TRUE(saver.waitForExit(kHangLimit));
    XCloseDisplay(display);
}

// A white window of the test's own in the bottom-right corner, inside the desktop's white
// quadrant, so that the desktop's picture is the same with or without it.
Window openHostWindow(Display* display, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window = XCreateWindow(
        display, DefaultRootWindow(display), kScreenWidth - width, kScreenHeight - height,
        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

struct ResizeCase {
    const char* name;
    bool hosted; // drawn into a window of the test's, handed over with /p
    int width, height;
    int newWidth, newHeight; // a narrower, taller shape than the first
};

// The last frame, kept with --screenshot, of a run whose window is resized to the case's new
// size once it draws, or is left as it is.
RgbPicture lastFrame(Display* display, const XvfbServer& server, const TempConfigHome& config,
                     const ResizeCase& testCase, bool resize) {
    const std::string shot = config.path() + "/" + (resize ? "later" : "first") + ".png";
    std::vector<std::string> arguments = {"--screenshot", shot};
    Window host = 0;
    if (testCase.hosted) {
        host = openHostWindow(display, testCase.width, testCase.height);
        arguments.insert(arguments.end(), {"/p", std::to_string(host)});
    } else {
        arguments.push_back("--window");
    }
    SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                   {"XDG_CONFIG_HOME", config.path()},
                                   {"XSCREENSAVER_WINDOW", std::nullopt}});
    const Window window = testCase.hosted ? host : waitForWindowedSaver(display, kHangLimit);
    const Window drawable = waitForDrawable(display, window, kHangLimit);
    EXPECT_NE(drawable, 0u) << saver.errorOutput();
    if (resize) {
        XResizeWindow(display, window, static_cast<unsigned>(testCase.newWidth),
                      static_cast<unsigned>(testCase.newHeight));
        XSync(display, False);
        // The drawing covers the window again once it has followed; frames after that are of
        // the new size.
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        XWindowAttributes attributes{};
        while (std::chrono::steady_clock::now() < deadline &&
               XGetWindowAttributes(display, drawable, &attributes) != 0 &&
               attributes.width != testCase.newWidth)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(attributes.width, testCase.newWidth) << "the drawing did not follow";
    }
    // Some frames later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    saver.signal(SIGTERM);
    RgbPicture frame;
    EXPECT_TRUE(saver.waitForExit(kHangLimit));
    EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
    EXPECT_TRUE(pictureLoadFile(shot, frame)) << "no screenshot";
    if (host != 0)
        XDestroyWindow(display, host);
    return frame;
}

TEST_F(WindowRun, AResizedWindowGetsTheWholeSceneAtItsNewSize) {
    // The scene is stretched to fill any shape, as the projection's fixed aspect fills any
    // window: at the same fractions of the frame, the same picture.
    const ResizeCase cases[] = {
        {"--window", false, kWindowWidth, kWindowHeight, 800, 700},
        {"/p", true, 640, 360, 400, 350},
    };
    for (const ResizeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const RgbPicture first = lastFrame(display, server, config, testCase, false);
        const RgbPicture resized = lastFrame(display, server, config, testCase, true);
        ASSERT_EQ(first.width, testCase.width);
        ASSERT_EQ(first.height, testCase.height);
        ASSERT_EQ(resized.width, testCase.newWidth);
        ASSERT_EQ(resized.height, testCase.newHeight);
        expectSameScene(first, resized);
    }
}

} // namespace
