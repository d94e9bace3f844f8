// SPDX-License-Identifier: MIT
// The built program's configuration run on a private headless sway, with only WAYLAND_DISPLAY
// set: the dialog is a native Wayland window (xdg-shell, the desktop entry's app_id, its title)
// that Enter saves and Esc ends, and its message box comes up over it; /c:ID, which names an X
// window for an owner, is refused. Qt's Wayland plugin is found where Qt looks for it; without
// it the dialog runs in the X server of DISPLAY, and with none it says what is missing.
#include <gtest/gtest.h>

// Before Xlib's headers, whose macros clash with Qt's names.
#include <QLibraryInfo>

#include "e2e/saver_process.h"
#include "e2e/x11_watch.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Hang detection only: how long a test waits for a window or an end before it calls it stuck.
constexpr milliseconds kHangLimit = seconds(20);
constexpr milliseconds kPollStep{20};
constexpr const char* kDialogTitle = "Quorvane Configuration";
constexpr const char* kOwnerRefused = "quorvane: /c:ID is X11 (XScreenSaver) only; under Wayland, "
                                      "open the configuration dialog with /c\n";

// A virtual keyboard that stays for the whole test: a wtype that types one Shift, then waits an
// hour. The seat then keeps a keyboard, and the dialog binds its wl_keyboard once, when it
// starts. Each key a test types comes through a wtype of its own that comes and goes beside it;
// without this one the seat's only keyboard came and went with each of them, and now and then
// the dialog answered no key after one that it had missed.
class StandingKeyboard {
  public:
    explicit StandingKeyboard(const SwayServer& sway) {
        const auto environment = sway.clientEnvironment();
        process = fork();
        if (process == 0) {
            for (const auto& [name, value] : environment) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            execlp("wtype", "wtype", "-k", "Shift_L", "-s", "3600000", "-k", "Shift_L",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        std::string inputs;
        while (process > 0 && std::chrono::steady_clock::now() < deadline) {
            inputs.clear();
            if (sway.runClient({"swaymsg", "-t", "get_inputs"}, &inputs) &&
                inputs.find("\"keyboard\"") != std::string::npos) {
                standing = true;
                return;
            }
            std::this_thread::sleep_for(kPollStep);
        }
    }
    ~StandingKeyboard() {
        if (process > 0) {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
        }
    }
    StandingKeyboard(const StandingKeyboard&) = delete;
    StandingKeyboard& operator=(const StandingKeyboard&) = delete;

    bool ready() const { return standing; }

  private:
    pid_t process = -1;
    bool standing = false;
};

// Qt's platform plugins as they are without the package qt6-wayland: a copy of Qt's platforms
// folder without the plugins that package installs, mounted over the folder in a mount
// namespace of the run's own, so that neither the dialog nor Qt finds them. Nothing outside the
// run sees the change. Those plugins are copied to a folder of their own too, as a user may
// keep them outside Qt's folder.
class PluginsWithoutWayland {
  public:
    PluginsWithoutWayland() {
        std::filesystem::create_directory(waylandPluginFolder());
        for (const auto& entry : std::filesystem::directory_iterator(platformsFolder)) {
            const std::string name = entry.path().filename().string();
            const bool wayland = name.rfind("libqwayland", 0) == 0;
            std::filesystem::copy_file(
                entry.path(), (wayland ? waylandPluginFolder() : copies.path()) + "/" + name);
        }
    }

    // A folder that holds a platforms folder with Qt's Wayland plugins in it, and that one.
    const std::string& waylandPlugins() const { return elsewhere.path(); }
    std::string waylandPluginFolder() const { return elsewhere.path() + "/platforms"; }

    // The run's launcher: its own mount namespace, with the copy mounted (without root, in a
    // user namespace of its own, which gives it the right to mount).
    std::vector<std::string> launcher() const {
        std::vector<std::string> command = {"unshare", "--mount"};
        if (geteuid() != 0)
            command.push_back("--map-root-user");
        command.insert(command.end(),
                       {"sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh",
                        copies.path(), platformsFolder});
        return command;
    }

  private:
    const std::string platformsFolder =
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    TempFolder copies{"quorvane-qt-platforms"};
    TempFolder elsewhere{"quorvane-qt-wayland"};
};

class WaylandConfigurationRun : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sway.started()) << sway.failure();
        ASSERT_TRUE(keyboard.ready()) << "no virtual keyboard for the tests (is wtype installed?)";
    }

    // The dialog as a client of the compositor, with QT_QPA_PLATFORM unset and, unless the test
    // gives one, no DISPLAY. Its runtime folder is one of the test's own (the socket is named by
    // its path): Qt warns about a runtime folder of another user, which sway's is when the test
    // runs as root.
    std::unique_ptr<SaverProcess>
    start(const std::vector<std::string>& arguments,
          const std::map<std::string, std::optional<std::string>>& changes = {},
          const std::vector<std::string>& launcher = {}) {
        auto environment = sway.clientEnvironment();
        environment["XDG_RUNTIME_DIR"] = runtime.path();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QT_QPA_PLATFORM"] = std::nullopt;
        environment["XSCREENSAVER_WINDOW"] = std::nullopt;
        // Under AddressSanitizer, whole stacks for what is left at the end: Qt's Wayland plugin
        // leaves its Wayland objects to the process's end, and a fast stack ends in
        // libwayland-client, which keeps no frame pointers, before it reaches the plugin that
        // the leak suppressions name.
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
            environment["ASAN_OPTIONS"] = std::string(sanitizer) + ":fast_unwind_on_malloc=0";
        for (const auto& [name, value] : changes)
            environment[name] = value;
        return std::make_unique<SaverProcess>(arguments, environment, launcher);
    }

    // Whether sway holds a window that matches the criteria (such as [app_id="^quorvane$"])
    // within the hang limit; sway's command fails when no window matches.
    bool swayShows(const std::string& criteria) const {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (sway.command(criteria + " focus"))
                return true;
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }

    // Types key until done() holds, within the hang limit. Each wtype is a new virtual keyboard,
    // and its key is lost when it comes before the window has asked for that keyboard, which a
    // busy machine can delay past wtype's wait; each press that was not answered is typed again
    // after twice the wait.
    bool typeUntil(const char* key, const std::function<bool()>& done) const {
        constexpr milliseconds answerTime = seconds(2);
        int holdMilliseconds = 200;
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!sway.runClient({"wtype", "-s", std::to_string(holdMilliseconds), "-k", key}))
                return false;
            const auto answered = std::chrono::steady_clock::now() + answerTime;
            while (std::chrono::steady_clock::now() < answered) {
                if (done())
                    return true;
                std::this_thread::sleep_for(kPollStep);
            }
            holdMilliseconds *= 2;
        }
        return done();
    }

    static std::string nativeWindow(const char* title) {
        return std::string("[shell=\"xdg_shell\" app_id=\"^quorvane$\" title=\"^") + title + "$\"]";
    }

    SwayServer sway{kWidth, kHeight};
    StandingKeyboard keyboard{sway};
    TempFolder runtime{"quorvane-dialog-runtime"};
    TempConfigHome config;
};

struct NativeRun {
    const char* name;
    std::vector<std::string> arguments;
    const char* key;
    bool saves;
};

void PrintTo(const NativeRun& run, std::ostream* out) {
    *out << run.name;
}

class WaylandConfigurationNativeRun : public WaylandConfigurationRun,
                                      public testing::WithParamInterface<NativeRun> {};

TEST_P(WaylandConfigurationNativeRun, IsANativeWaylandWindowThatEndsOnItsKeys) {
    auto dialog = start(GetParam().arguments);
    ASSERT_TRUE(swayShows(nativeWindow(kDialogTitle))) << "no native Wayland dialog came up\n"
                                                       << dialog->errorOutput();
    ASSERT_TRUE(typeUntil(GetParam().key, [&dialog] { return !dialog->running(); }))
        << "the dialog did not end";
    EXPECT_EQ(dialog->exitCode(), 0) << dialog->errorOutput();
    EXPECT_EQ(dialog->errorOutput(), "");
    EXPECT_EQ(std::filesystem::exists(config.storeFile()), GetParam().saves);
}

const NativeRun nativeRuns[] = {
    {"SlashCEscape", {"/c"}, "Escape", false},
    {"NoArgumentsEnter", {}, "Return", true},
    {"ConfigureEnter", {"--configure"}, "Return", true},
};

INSTANTIATE_TEST_SUITE_P(Runs, WaylandConfigurationNativeRun, testing::ValuesIn(nativeRuns),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WaylandConfigurationRun, AnOkThatCannotSaveShowsItsMessageBoxOverTheDialog) {
    std::filesystem::create_directories(config.storeFile() + "/inside");
    auto dialog = start({"/c"});
    ASSERT_TRUE(swayShows(nativeWindow(kDialogTitle))) << dialog->errorOutput();
    const std::string messageBox = nativeWindow("Quorvane");
    ASSERT_TRUE(typeUntil("Return", [&] { return sway.command(messageBox + " focus"); }))
        << "no message box\n"
        << dialog->errorOutput();
    EXPECT_TRUE(dialog->running()) << "the dialog ended";
    // Return closes the message box; the dialog then takes the keys again, and Esc ends it. A
    // key that comes late can meet another window than the one it was sent for (a second
    // Return opens the box again), so each press goes to whichever window is up.
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    bool boxClosed = false;
    while (dialog->running() && std::chrono::steady_clock::now() < deadline) {
        const bool boxUp = sway.command(messageBox + " focus");
        boxClosed = boxClosed || !boxUp;
        if (!boxUp && !sway.command(nativeWindow(kDialogTitle) + " focus"))
            break;
        ASSERT_TRUE(sway.typeKeys({"-k", boxUp ? "Return" : "Escape"}));
        const auto answered = std::chrono::steady_clock::now() + seconds(2);
        while (dialog->running() && sway.command(messageBox + " focus") == boxUp &&
               std::chrono::steady_clock::now() < answered)
            std::this_thread::sleep_for(kPollStep);
    }
    EXPECT_TRUE(boxClosed) << "the message box never closed";
    ASSERT_TRUE(dialog->waitForExit(kHangLimit)) << "the dialog did not end";
    EXPECT_EQ(dialog->exitCode(), 1) << dialog->errorOutput();
    EXPECT_NE(dialog->errorOutput().find("ended after a save that failed"), std::string::npos)
        << dialog->errorOutput();
}

struct RefusedRun {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> qtPlatform;
    bool waylandPluginInstalled;
    const char* line;
};

void PrintTo(const RefusedRun& run, std::ostream* out) {
    *out << run.name;
}

class WaylandConfigurationRefusedRun : public WaylandConfigurationRun,
                                       public testing::WithParamInterface<RefusedRun> {};

TEST_P(WaylandConfigurationRefusedRun, SaysWhyInOneLineAndFails) {
    const PluginsWithoutWayland plugins;
    const std::vector<std::string> launcher =
        GetParam().waylandPluginInstalled ? std::vector<std::string>{} : plugins.launcher();
    auto dialog =
        start(GetParam().arguments, {{"QT_QPA_PLATFORM", GetParam().qtPlatform}}, launcher);
    ASSERT_TRUE(dialog->waitForExit(kHangLimit)) << "the run did not end";
    EXPECT_EQ(dialog->exitCode(), 1) << "signal " << dialog->termSignal();
    EXPECT_EQ(dialog->errorOutput(), GetParam().line);
}

const RefusedRun refusedRuns[] = {
    {"OwnerWindow", {"/c:1234"}, std::nullopt, true, kOwnerRefused},
    {"OwnerWindowAfterASpace", {"/c 0x400001"}, std::nullopt, true, kOwnerRefused},
    {"OwnerWindowOnTheUsersWaylandPlatform", {"-C:1234"}, "wayland", true, kOwnerRefused},
    {"NoWaylandPluginNorXWayland",
     {"/c"},
     std::nullopt,
     false,
     "quorvane: no display for the configuration dialog: Qt's Wayland platform plugin is not "
     "installed (package qt6-wayland); DISPLAY is not set (no XWayland)\n"},
    {"NoWaylandPluginForTheUsersWaylandPlatform",
     {"/c"},
     "wayland",
     false,
     "quorvane: QT_QPA_PLATFORM=\"wayland\": Qt's Wayland platform plugin is not installed "
     "(package qt6-wayland)\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, WaylandConfigurationRefusedRun, testing::ValuesIn(refusedRuns),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Qt's Wayland plugin outside Qt's own folder, where QT_QPA_PLATFORM_PLUGIN_PATH or
// QT_PLUGIN_PATH name it: the dialog finds it where Qt does, and is a native Wayland window.
class WaylandConfigurationPluginElsewhere : public WaylandConfigurationRun,
                                            public testing::WithParamInterface<const char*> {};

TEST_P(WaylandConfigurationPluginElsewhere, IsFoundWhereQtLooksForIt) {
    const PluginsWithoutWayland plugins;
    const std::string variable = GetParam();
    auto dialog = start({"/c"},
                        {{variable, variable == "QT_PLUGIN_PATH" ? plugins.waylandPlugins()
                                                                 : plugins.waylandPluginFolder()}},
                        plugins.launcher());
    ASSERT_TRUE(swayShows(nativeWindow(kDialogTitle))) << "no native Wayland dialog came up\n"
                                                       << dialog->errorOutput();
    // Closed as its close box does, so that what is checked here is only where the plugin was
    // found; the keys that end the dialog have tests of their own above.
    ASSERT_TRUE(sway.command(nativeWindow(kDialogTitle) + " kill"));
    ASSERT_TRUE(dialog->waitForExit(kHangLimit)) << "the dialog did not end";
    EXPECT_EQ(dialog->exitCode(), 0) << dialog->errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Variables, WaylandConfigurationPluginElsewhere,
                         testing::Values("QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"),
                         [](const auto& testCase) { return std::string(testCase.param); });

// Without Qt's Wayland plugin, the dialog is an X11 window in DISPLAY's server (under a Wayland
// session, XWayland; here an Xvfb), owned by the X window /c:ID names as it is on X11.
class WaylandConfigurationWithoutPlugin : public WaylandConfigurationRun,
                                          public testing::WithParamInterface<bool> {};

TEST_P(WaylandConfigurationWithoutPlugin, RunsInTheXServer) {
    const bool owned = GetParam();
    XvfbServer xvfb(kWidth, kHeight);
    ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb (is it installed?)";
    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display();
    const Window host = createHostWindow(display, 200, 150);
    const PluginsWithoutWayland plugins;
    auto dialog = start({owned ? "/c:" + std::to_string(host) : "/c"},
                        {{"DISPLAY", xvfb.display()}}, plugins.launcher());

    const Window window = waitForTitledWindow(display, kDialogTitle, kHangLimit);
    EXPECT_NE(window, 0u) << "no dialog in the X server\n" << dialog->errorOutput();
    EXPECT_FALSE(sway.command(std::string("[title=\"^") + kDialogTitle + "$\"] focus"))
        << "the dialog is on the compositor";
    Window owner = 0;
    const bool transient = window != 0 && XGetTransientForHint(display, window, &owner) != 0;
    EXPECT_EQ(transient && owner == host, owned) << "transient for " << owner;
    if (window != 0) {
        const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
        XTestFakeKeyEvent(display, escape, True, 0);
        XTestFakeKeyEvent(display, escape, False, 0);
        XSync(display, False);
        EXPECT_TRUE(dialog->waitForExit(kHangLimit)) << "the dialog did not end";
        EXPECT_EQ(dialog->exitCode(), 0) << dialog->errorOutput();
    }
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Owners, WaylandConfigurationWithoutPlugin, testing::Values(false, true),
                         [](const auto& testCase) {
                             return std::string(testCase.param ? "OwnedByAnXWindow" : "NoOwner");
                         });

} // namespace
