// SPDX-License-Identifier: MIT
// The built program's configuration run in a private Xvfb: `quorvane`, `/c` and `/c:ID` open the
// configuration dialog, transient for window ID when it exists; Esc ends it without saving and
// Enter saves, and the process exits with 0 either way. An Enter that cannot save shows why and
// leaves the dialog open, and the run that then ends with Esc exits with 1. Without an X server
// (nor a Wayland compositor) it says what is missing and fails.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
// Upper bounds only: the waits poll and return as soon as the awaited state is there, so generous
// limits cost time only in a failing run.
constexpr milliseconds openLimit = seconds(20);
constexpr milliseconds endLimit = seconds(10);
// Titles are compared whole, so the search for "Quorvane" does not match the dialog, although its
// title starts with that word.
constexpr const char* dialogTitle = "Quorvane Configuration";
constexpr const char* messageBoxTitle = "Quorvane";
constexpr unsigned long missingWindowId = 0x7fff0001;

// Xlib's default handler ends the process on a protocol error. A window may vanish between being
// listed and being queried; with this handler the query just returns 0 and the search moves on.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// A viewable top-level window with that title, or 0.
Window findDialog(Display* display, const char* title = dialogTitle) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // Lists the direct children of the root only. Under a window manager that puts windows into
    // frames of its own, the dialog would not be found here.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        char* name = nullptr;
        // The order matters: map_state is valid only after the attributes were read, and the name
        // is fetched only for viewable windows.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0 &&
            name != nullptr) {
            found = std::strcmp(name, title) == 0 ? children[i] : 0;
        }
        // The name is allocated by Xlib and has to be freed whether or not it matched.
        if (name != nullptr) {
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Looks before it checks the time, so even a limit of zero gives one search. Returns 0 when the
// time runs out, which callers have to check.
Window waitForDialog(Display* display, milliseconds limit, const char* title = dialogTitle) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Window dialog = 0;
    while ((dialog = findDialog(display, title)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    return dialog;
}

// XTest feeds the key to the server as if typed, not to a chosen window, so the intended window
// must already be open to receive it. The release must follow, or the key would stay down; XSync
// returns once the server has processed both events.
void pressKey(Display* display, KeySym keySym) {
    const KeyCode key = XKeysymToKeycode(display, keySym);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XSync(display, False);
}

// Which window ID is appended to the command: no ID, that of a real window, or one that no window
// should have.
enum class Owner { none, host, missing };

// One run: the command that opens the dialog, the key that ends it, and whether a settings file
// must exist afterwards.
struct ConfigurationRun {
    const char* name;
    const char* command; // nullptr: no argument at all
    Owner owner;
    KeySym key;
    bool saves;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const ConfigurationRun& run, std::ostream* out) {
    *out << run.name;
}

// Also used by a plain TEST_F below, which has no parameter, so SetUp and TearDown must not call
// GetParam().
class ConfigurationRunTest : public testing::TestWithParam<ConfigurationRun> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
        // The handler applies to the whole process and is not put back, so it stays in force for
        // later tests.
        XSetErrorHandler(ignoreError);
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display();
    }

    // Runs even after a failed assertion in SetUp, hence the null check. It also runs before the
    // members are destroyed, so the connection is closed while xvfb still exists.
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    XvfbServer xvfb{screenWidth, screenHeight};
    Display* display = nullptr;
    TempFolder temp{"quorvane-e2e-config"};
    // Initialised from temp, so it must stay declared after it.
    const std::string configHome = temp.path();
};

TEST_P(ConfigurationRunTest, OpensTheDialogAndExitsWithZeroWhenItEnds) {
    // Created in every case, so that a dialog wrongly made transient for it would be noticed in
    // the cases without an owner.
    const Window host = createHostWindow(display, 200, 150);
    std::vector<std::string> arguments;
    if (GetParam().command != nullptr) {
        std::string command = GetParam().command;
        if (GetParam().owner == Owner::host) {
            command += std::to_string(host);
        } else if (GetParam().owner == Owner::missing) {
            // The ID is passed in decimal: 0x7fff0001 makes "/c:2147418113".
            command += std::to_string(missingWindowId);
        }
        arguments.push_back(command);
    }
    // QT_QPA_PLATFORM is removed because a value such as "offscreen" would keep Qt from opening an
    // X window at all.
    SaverProcess run(arguments, {{"DISPLAY", xvfb.display()},
                                 {"XDG_CONFIG_HOME", configHome},
                                 {"QT_QPA_PLATFORM", std::nullopt},
                                 {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_TRUE(run.started());
    const Window dialog = waitForDialog(display, openLimit);
    ASSERT_NE(dialog, 0u) << "no configuration dialog appeared\n" << run.errorOutput();

    Window owner = 0;
    const bool transient = XGetTransientForHint(display, dialog, &owner) != 0;
    // Compares two truth values: only the host cases may name the host. For a missing owner, no
    // hint and a hint for another window both pass.
    EXPECT_EQ(transient && owner == host, GetParam().owner == Owner::host)
        << "transient for " << owner;

    int event = 0, error = 0, major = 0, minor = 0;
    // Fake key events need the XTest extension; checking for it here gives a clear failure instead
    // of a dialog that never ends.
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    const KeyCode key = XKeysymToKeycode(display, GetParam().key);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XSync(display, False);

    ASSERT_TRUE(run.waitForExit(endLimit)) << "the dialog did not end";
    EXPECT_EQ(run.exitCode(), 0) << run.errorOutput();
    // The folder is new for each test, so the file can come only from this run.
    EXPECT_EQ(std::filesystem::exists(configHome + "/quorvane/settings.reg"), GetParam().saves);
}

// The rows also vary the spelling, with "-C:" beside "/c:". An owner that does not exist must not
// keep the dialog from opening or saving.
const ConfigurationRun configurationRuns[] = {
    {"NoArgumentsEnter", nullptr, Owner::none, XK_Return, true},
    {"SlashCEscape", "/c", Owner::none, XK_Escape, false},
    {"OwnedByTheHostEscape", "/c:", Owner::host, XK_Escape, false},
    {"OwnedByTheHostEnter", "-C:", Owner::host, XK_Return, true},
    {"MissingOwnerEnter", "/c:", Owner::missing, XK_Return, true},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Runs, ConfigurationRunTest, testing::ValuesIn(configurationRuns),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConfigurationRunTest, AnOkThatCannotSaveShowsWhyAndTheRunThenFails) {
    const std::string storeFile = configHome + "/quorvane/settings.reg";
    // A folder that is not empty stands where the file belongs. Neither a rename nor a plain rmdir
    // can clear it away, so saving fails even for root, whom permission bits would not stop.
    std::filesystem::create_directories(storeFile + "/inside");
    SaverProcess run({"/c"}, {{"DISPLAY", xvfb.display()},
                              {"XDG_CONFIG_HOME", configHome},
                              {"QT_QPA_PLATFORM", std::nullopt},
                              {"XSCREENSAVER_WINDOW", std::nullopt}});
    ASSERT_TRUE(run.started());
    ASSERT_NE(waitForDialog(display, openLimit), 0u) << run.errorOutput();
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));

    pressKey(display, XK_Return);
    ASSERT_NE(waitForDialog(display, openLimit, messageBoxTitle), 0u) << "no message box\n"
                                                                      << run.errorOutput();
    EXPECT_TRUE(run.running()) << "the dialog ended";
    // This Enter is meant for the message box. The loop below waits until the box is gone, because
    // an Escape sent earlier could go to the box instead of the dialog.
    pressKey(display, XK_Return);
    const auto closing = std::chrono::steady_clock::now();
    while (findDialog(display, messageBoxTitle) != 0 &&
           std::chrono::steady_clock::now() - closing < endLimit) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(findDialog(display, messageBoxTitle), 0u) << "the message box is still open";
    EXPECT_NE(findDialog(display), 0u) << "the dialog is open";
    pressKey(display, XK_Escape);

    ASSERT_TRUE(run.waitForExit(endLimit)) << "the dialog did not end";
    // Escape alone ends with 0, as the runs above show; here the save that failed earlier decides
    // the exit code.
    EXPECT_EQ(run.exitCode(), 1) << run.errorOutput();
    EXPECT_NE(run.errorOutput().find("the settings could not be saved to \"" + storeFile +
                                     "\": it is a folder, not a file\n"),
              std::string::npos)
        << run.errorOutput();
    EXPECT_NE(run.errorOutput().find("ended after a save that failed"), std::string::npos)
        << run.errorOutput();
    // The failed attempt must leave what stood in the file's place untouched.
    EXPECT_TRUE(std::filesystem::is_directory(storeFile + "/inside"));
}

// An empty optional removes the variable from the run's environment. The message is searched for
// as a substring, so it may be just a part of the line.
struct MissingDisplay {
    const char* name;
    std::optional<std::string> display;
    std::optional<std::string> waylandDisplay;
    const char* message;
};

void PrintTo(const MissingDisplay& missing, std::ostream* out) {
    *out << missing.name;
}

// Needs no Xvfb, as each case is about a display that cannot be reached.
class ConfigurationRunWithoutDisplay : public testing::TestWithParam<MissingDisplay> {};

TEST_P(ConfigurationRunWithoutDisplay, SaysWhyAndFails) {
    SaverProcess run({"/c"}, {{"DISPLAY", GetParam().display},
                              {"QT_QPA_PLATFORM", std::nullopt},
                              {"WAYLAND_DISPLAY", GetParam().waylandDisplay}});
    ASSERT_TRUE(run.waitForExit(endLimit));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_NE(run.errorOutput().find(GetParam().message), std::string::npos) << run.errorOutput();
}

// A Wayland socket that is not there: the dialog falls back to DISPLAY, and without it says both.
constexpr const char* absentCompositor = "/nonexistent/wayland-0";

// With a compositor named, the message gives both reasons, Wayland first and DISPLAY after the
// semicolon. Those two rows include the final newline, so nothing may follow on that line.
const MissingDisplay missingDisplays[] = {
    {"Unset", std::nullopt, std::nullopt, "DISPLAY is not set"},
    {"Unreachable", std::string(":9999"), std::nullopt, "cannot open display :9999"},
    {"UnsetWithoutTheCompositor", std::nullopt, std::string(absentCompositor),
     "no display for the configuration dialog: cannot connect to the Wayland compositor "
     "\"/nonexistent/wayland-0\"; DISPLAY is not set\n"},
    {"UnreachableWithoutTheCompositor", std::string(":9999"), std::string(absentCompositor),
     "no display for the configuration dialog: cannot connect to the Wayland compositor "
     "\"/nonexistent/wayland-0\"; cannot open display :9999\n"},
};

INSTANTIATE_TEST_SUITE_P(Displays, ConfigurationRunWithoutDisplay,
                         testing::ValuesIn(missingDisplays),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
