// SPDX-License-Identifier: MIT
// The real XScreenSaver daemon (Debian's xscreensaver) on a private Xvfb, told to blank the
// screen with the installed-style entry of ~/.xscreensaver: it runs the saver as its hack on its
// own window, the saver shows the desktop from the daemon's screenshot, and it ends when the
// daemon unblanks. XScreenSaver refuses to run as root, so the daemon runs as nobody.
#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/quadrant_desktop.h"
#include "support/root_picture.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
// Hang detection only.
constexpr seconds WaitLimit{30};
constexpr const char* UnprivilegedUser = "nobody";

// The settings of ~/.xscreensaver besides its list: one hack, no lock, no fades.
const char* const daemonSettings = "mode:\t\tone\nselected:\t0\ntimeout:\t1:00:00\nlock:\t\tFalse\n"
                                   "splash:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\n"
                                   "grabDesktopImages:\tTrue\n";

const char* const stillWave = "REGEDIT4\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
                              "\"Mode\"=dword:00000001\n"
                              "\"enableMovement\"=dword:00000000\n";

// Starts a program, as the unprivileged user when the test runs as root, with the environment
// given and nothing else.
pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env) {
    std::vector<std::string> full;
    if (geteuid() == 0) {
        const passwd* user = getpwnam(UnprivilegedUser);
        if (user == nullptr)
            return -1;
        full = {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
    }
    full.push_back("env");
    full.push_back("-i");
    full.insert(full.end(), env.begin(), env.end());
    full.insert(full.end(), command.begin(), command.end());
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& word : full)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int waitProgram(pid_t child) {
    int status = 0;
    const auto deadline = Clock::now() + WaitLimit;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a process runs the program at path (its first argument, or its executable when a
// search of PATH found it).
bool programRunning(const std::string& path) {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        const std::string folder = std::string("/proc/") + entry->d_name;
        std::ifstream cmdline(folder + "/cmdline");
        std::string first;
        char executable[4096];
        const ssize_t length =
            readlink((folder + "/exe").c_str(), executable, sizeof executable - 1);
        if ((std::getline(cmdline, first, '\0') && first == path) ||
            (length > 0 && std::string(executable, static_cast<size_t>(length)) == path)) {
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string pid, name, state;
            stat >> pid >> name >> state;
            found = found || state != "Z";
        }
    }
    if (proc)
        closedir(proc);
    return found;
}

// An installed quorvane where the daemon looks for the programs its entries name, which it
// runs in place of a copy first on the PATH it was given; empty when there is none.
std::string installedCopy() {
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/libexec/xscreensaver"}) {
        const std::string path = std::string(folder) + "/quorvane";
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::string();
}

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + WaitLimit;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

class XScreenSaverDaemon : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v xscreensaver >/dev/null"), 0)
            << "the XScreenSaver daemon is missing: run scripts/install-deps.sh test";
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        // The daemon's user may not reach the build tree: the hack is a copy in its home.
        hack = home + "/quorvane";
        ASSERT_EQ(std::system(("cp '" QUORVANE_BINARY "' '" + hack + "'").c_str()), 0);
        config.writeStore(stillWave);
        std::ofstream(home + "/.xscreensaver")
            << daemonSettings << "programs:\t\\\n  GL: \"Quorvane\" " << hack << " --root\t\\n\n";
        if (geteuid() == 0) {
            const passwd* user = getpwnam(UnprivilegedUser);
            ASSERT_NE(user, nullptr) << "no user " << UnprivilegedUser << " to run XScreenSaver";
            const std::string owner =
                std::to_string(user->pw_uid) + ":" + std::to_string(user->pw_gid);
            ASSERT_EQ(std::system(("chown -R " + owner + " '" + home + "' '" + config.path() +
                                   "' && chmod 755 '" + home + "'")
                                      .c_str()),
                      0);
        }
        environment = {"DISPLAY=" + server.display(), "HOME=" + home,
                       "XDG_CONFIG_HOME=" + config.path(), "PATH=/usr/bin:/bin",
                       "LP_NUM_THREADS=2"};
    }
    void TearDown() override {
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitProgram(daemon);
        }
    }
    int command(const std::string& what) {
        return waitProgram(startProgram({"xscreensaver-command", what}, environment));
    }
    // Starts the daemon, blanks with the entry at position (from 1) of its list, which must run
    // the hack, and unblanks.
    void blankWithEntry(int position) {
        daemon = startProgram({"xscreensaver", "-no-splash"}, environment);
        ASSERT_GT(daemon, 0);
        ASSERT_TRUE(waitFor([&] { return command("-version") == 0; }))
            << "the daemon did not start";
        ASSERT_EQ(waitProgram(startProgram(
                      {"xscreensaver-command", "-select", std::to_string(position)}, environment)),
                  0);
        ASSERT_TRUE(waitFor([&] { return programRunning(hack); }))
            << "the daemon did not run entry " << position;
        ASSERT_EQ(command("-deactivate"), 0);
        EXPECT_TRUE(waitFor([&] { return !programRunning(hack); }))
            << "the hack outlived the blanking";
    }
    // The entry names the program as "quorvane": the copy in the home is the one on PATH.
    void putTheHackOnPath() { environment[3] = "PATH=" + home + ":/usr/bin:/bin"; }
    // The colour on the screen at a point given as fractions of it.
    Rgb screenAt(double x, double y) {
        Display* display = XOpenDisplay(server.display().c_str());
        Rgb colour{0, 0, 0};
        if (display == nullptr)
            return colour;
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), static_cast<int>(x * ScreenWidth),
                      static_cast<int>(y * ScreenHeight), 1, 1, AllPlanes, ZPixmap);
        if (image != nullptr) {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            colour = Rgb{static_cast<std::uint8_t>(pixel >> 16),
                         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)};
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return colour;
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    TempConfigHome config;
    TempFolder temp{"quorvane-daemon"};
    const std::string home = temp.path();
    std::string hack;
    std::vector<std::string> environment;
    pid_t daemon = -1;
};

bool reddish(const Rgb& c) {
    return c.red >= 100 && c.green <= 60 && c.blue <= 60;
}
bool greenish(const Rgb& c) {
    return c.green >= 100 && c.red <= 60 && c.blue <= 60;
}

TEST_F(XScreenSaverDaemon, BlanksWithTheHackShowingTheDesktopAndEndsIt) {
    daemon = startProgram({"xscreensaver", "-no-splash"}, environment);
    ASSERT_GT(daemon, 0);
    // The daemon answers once it has started; until then the command fails.
    ASSERT_TRUE(waitFor([&] { return command("-version") == 0; })) << "the daemon did not start";
    ASSERT_EQ(command("-activate"), 0);
    ASSERT_TRUE(waitFor([&] { return programRunning(hack); })) << "the daemon ran no hack";
    // The desktop's red and green quadrants, from the daemon's screenshot, on the saver window.
    EXPECT_TRUE(waitFor([&] {
        return reddish(screenAt(0.40, 0.42)) && greenish(screenAt(0.60, 0.42));
    })) << "the desktop picture never showed";

    ASSERT_EQ(command("-deactivate"), 0);
    EXPECT_TRUE(waitFor([&] { return !programRunning(hack); })) << "the hack outlived the blanking";
}

// A fresh account: no ~/.xscreensaver until --register-xscreensaver writes one. The daemon
// reads it as the user's own and has the saver in its list, at the place the file gives it:
// after XScreenSaver's own programs.
TEST_F(XScreenSaverDaemon, AFreshAccountRegisteredRunsTheHack) {
    const std::string file = home + "/.xscreensaver";
    ASSERT_EQ(std::remove(file.c_str()), 0);
    if (const std::string installed = installedCopy(); !installed.empty())
        GTEST_SKIP() << "the daemon would run the installed " << installed
                     << " for the entry \"quorvane\" instead of the build's";
    putTheHackOnPath();
    ASSERT_EQ(waitProgram(startProgram({hack, "--register-xscreensaver"}, environment)), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    const size_t ours = written.find("\"Quorvane\" quorvane --root");
    ASSERT_NE(ours, std::string::npos) << written;
    // Entries end with a literal "\n"; ours is the one after all those before it.
    int position = 1;
    for (size_t at = written.find("\\n"); at < ours; at = written.find("\\n", at + 2))
        ++position;
    ASSERT_NO_FATAL_FAILURE(blankWithEntry(position));
}

// The list as xscreensaver-settings 6.06 writes it once the user has saved the saver's options
// (it drops the label and keeps the options chosen), around the entry given.
std::string listAsTheSettingsWriteIt(const std::string& entry) {
    return "programs:\t\t\t\t\t\t\t\t      \\\n"
           "  GL: \t\t\t\tglslideshow --root\t\t\t    \\n\\\n" +
           entry +
           "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
           "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
           "\n\n"
           "pointerHysteresis:\t10\n";
}

// After the user saved the saver's options in xscreensaver-settings, the daemon runs the entry
// as rewritten, and unregistering takes that entry out, every other byte kept.
TEST_F(XScreenSaverDaemon, AnEntryTheSettingsRewroteRunsAndIsRemovedAlone) {
    const std::string file = home + "/.xscreensaver";
    const std::string header = "# XScreenSaver Preferences File\n"
                               "# Written by xscreensaver-settings 6.06 for nobody.\n\n";
    const std::string rewritten =
        header + daemonSettings +
        listAsTheSettingsWriteIt("  GL: \t\t\t\tquorvane --root --preset Wave1\t\t    \\n\\\n");
    std::ofstream(file, std::ios::trunc) << rewritten;
    if (const std::string installed = installedCopy(); !installed.empty())
        GTEST_SKIP() << "the daemon would run the installed " << installed
                     << " for the entry \"quorvane\" instead of the build's";
    putTheHackOnPath();
    ASSERT_NO_FATAL_FAILURE(blankWithEntry(2));
    EXPECT_EQ(waitProgram(startProgram({hack, "--unregister-xscreensaver"}, environment)), 0);
    EXPECT_EQ(readFileBytes(file), header + daemonSettings + listAsTheSettingsWriteIt(""));
}

// On a fresh account the file that registering wrote, unchanged since, goes with the saver.
TEST_F(XScreenSaverDaemon, AFreshAccountsFileGoesWithTheSaver) {
    const std::string file = home + "/.xscreensaver";
    ASSERT_EQ(std::remove(file.c_str()), 0);
    if (const std::string installed = installedCopy(); !installed.empty())
        GTEST_SKIP() << "the daemon would run the installed " << installed
                     << " for the entry \"quorvane\" instead of the build's";
    putTheHackOnPath();
    ASSERT_EQ(waitProgram(startProgram({hack, "--register-xscreensaver"}, environment)), 0);
    ASSERT_EQ(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(waitProgram(startProgram({hack, "--unregister-xscreensaver"}, environment)), 0);
    EXPECT_NE(access(file.c_str(), F_OK), 0) << readFileBytes(file);
}

// Files whose list the daemon uses is not the first a reader meets, or whose list ends
// unusually: registering puts the entry at the end of the list the daemon runs (at the position
// given, from 1), and unregistering gives the file back as it was.
struct DaemonList {
    const char* name;
    std::string lists;
    int position;
};

void PrintTo(const DaemonList& shape, std::ostream* out) {
    *out << shape.name;
}

class DaemonLists : public XScreenSaverDaemon, public ::testing::WithParamInterface<DaemonList> {};

TEST_P(DaemonLists, RunTheRegisteredEntry) {
    const std::string file = home + "/.xscreensaver";
    const std::string before = daemonSettings + GetParam().lists;
    // Over the file SetUp gave to the daemon's user, which keeps it.
    std::ofstream(file, std::ios::trunc) << before;
    if (const std::string installed = installedCopy(); !installed.empty())
        GTEST_SKIP() << "the daemon would run the installed " << installed
                     << " for the entry \"quorvane\" instead of the build's";
    putTheHackOnPath();
    ASSERT_EQ(waitProgram(startProgram({hack, "--register-xscreensaver"}, environment)), 0);
    ASSERT_NE(readFileBytes(file), before);
    ASSERT_NO_FATAL_FAILURE(blankWithEntry(GetParam().position));
    EXPECT_EQ(waitProgram(startProgram({hack, "--unregister-xscreensaver"}, environment)), 0);
    EXPECT_EQ(readFileBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DaemonLists,
    ::testing::Values(
        DaemonList{"TwoListsTheLastIsUsed",
                   "programs:\t\\\n  maze --root\\n\\\n  qix --root\\n\n\n"
                   "programs:\t\\\n  GL: sproingies --root\\n\n",
                   2},
        DaemonList{"QualifiedListBeforeTheBareOne",
                   "*programs:\t\\\n  qix --root\\n\n\n"
                   "programs:\t\\\n  maze --root\\n\\\n  GL: sproingies --root\\n\n",
                   3},
        DaemonList{"QualifiedListAfterTheBareOne",
                   "programs:\tmaze --root\\n\n*programs:\t\\\n  qix --root\\n\\\n  xmatrix\\n\n",
                   2},
        DaemonList{"LastEntryWithoutSeparator", "programs:\tmaze --root\n", 2},
        DaemonList{"StrayBackslashEndsTheFile", "programs:\t\\\n  maze --root\\n\\", 2},
        DaemonList{"NameInCapitals", "PROGRAMS:\tmaze --root\\n\n", 2}),
    [](const ::testing::TestParamInfo<DaemonList>& shape) {
        return std::string(shape.param.name);
    });

} // namespace
