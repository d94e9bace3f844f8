// SPDX-License-Identifier: MIT
// `cmake --install` into a staging folder (DESTDIR): every file lands where a Linux desktop and
// XScreenSaver look for it, and the hack is the installed binary under its config file's name.
#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows every symbolic link in path. The result is empty when path does not exist, because
// realpath then returns null.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// All tests here share one install, made once for the suite and kept in the static members. The
// tests only read the staged tree, so their order does not matter.
class StagedInstall : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/quorvane-stage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        stage = pattern;
        // DESTDIR goes in front of every installed path, so the prefix /usr ends up as stage +
        // "/usr". The log lies beside the stage folder, which keeps the staged tree free of
        // anything but the install.
        std::string command = "DESTDIR='" + stage + "' '" QUORVANE_CMAKE "' --install '" +
                              QUORVANE_BUILD_DIR "' --prefix /usr > '" + stage + ".log' 2>&1";
        // Kept rather than asserted here, so that SetUp can fail each test with the install log as
        // its message.
        installStatus = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        std::string command = "rm -rf '" + stage + "' '" + stage + ".log'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test looks into a
    // half-installed tree.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << readFileBytes(stage + ".log"); }
    // Plain joining: path must begin with '/', as "/usr/bin/quorvane" does.
    static std::string staged(const std::string& path) { return stage + path; }

    static std::string stage;
    static int installStatus;
};

std::string StagedInstall::stage;
// Not 0 until an install has really succeeded, so SetUp fails if the command never ran.
int StagedInstall::installStatus = -1;

// A path as the installed system sees it, without the stage folder, and whether its owner may
// execute it.
struct Placement {
    const char* path;
    bool executable;
};

const Placement placements[] = {
    {"/usr/bin/quorvane", true},
    {"/usr/libexec/quorvane/quorvane-config", true},
    {QUORVANE_XSCREENSAVER_DIR "/quorvane", true},
    {"/usr/share/xscreensaver/config/quorvane.xml", false},
    {"/usr/share/man/man6/quorvane.6", false},
    {"/usr/share/icons/hicolor/scalable/apps/quorvane.svg", false},
    {"/usr/share/applications/quorvane.desktop", false},
    {"/usr/share/applications/screensavers/quorvane.desktop", false},
    {"/usr/share/gnome-shell/extensions/quorvane@pellmarch/metadata.json", false},
    {"/usr/share/gnome-shell/extensions/quorvane@pellmarch/extension.js", false},
    {"/usr/share/gnome-shell/extensions/quorvane@pellmarch/schemas/"
     "org.gnome.shell.extensions.quorvane.gschema.xml",
     false},
    {"/usr/share/gnome-shell/extensions/quorvane@pellmarch/schemas/gschemas.compiled", false},
    {"/usr/share/bash-completion/completions/quorvane", false},
    {"/usr/share/bash-completion/completions/quorvane-config", false},
    {"/usr/share/fish/vendor_completions.d/quorvane.fish", false},
    {"/usr/share/fish/vendor_completions.d/quorvane-config.fish", false},
    {"/usr/share/zsh/vendor-completions/_quorvane", false},
};

TEST_F(StagedInstall, EveryFileIsInItsPlace) {
    for (const Placement& placement : placements) {
        struct stat info {};
        // stat follows links, so the hack is judged by the binary it points to, and a dangling
        // link fails here. The assertion is fatal because info holds nothing useful after a
        // failure.
        ASSERT_EQ(stat(staged(placement.path).c_str(), &info), 0) << placement.path;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << placement.path;
        EXPECT_GT(info.st_size, 0) << placement.path;
        // Compared both ways: a data file installed with the execute bit fails just as a program
        // without it does.
        EXPECT_EQ((info.st_mode & S_IXUSR) != 0, placement.executable) << placement.path;
    }
}

// The shell finds an extension by its folder, named as the uuid in its metadata; the module of
// the tests' own D-Bus interface stays in the source tree.
TEST_F(StagedInstall, TheGnomeShellExtensionIsInTheFolderOfItsUuid) {
    const std::string folder = staged("/usr/share/gnome-shell/extensions/quorvane@pellmarch");
    EXPECT_NE(readFileBytes(folder + "/metadata.json").find("\"uuid\": \"quorvane@pellmarch\""),
              std::string::npos);
    struct stat info {};
    EXPECT_NE(stat((folder + "/testBus.js").c_str(), &info), 0) << "the tests' module is installed";
}

TEST_F(StagedInstall, HackIsTheInstalledBinaryThroughARelativeLink) {
    std::string hack = staged(QUORVANE_XSCREENSAVER_DIR "/quorvane");
    char target[PATH_MAX];
    // readlink gives -1 for a regular file, which the next assertion catches. It adds no
    // terminating null, so target is only looked at by its first character.
    ssize_t length = readlink(hack.c_str(), target, sizeof target - 1);
    ASSERT_GT(length, 0) << "the hack is not a symbolic link";
    // An absolute target such as /usr/bin/quorvane would lead to the running system's file instead
    // of the staged one.
    EXPECT_NE(target[0], '/') << "the link must stay inside the staged tree";
    EXPECT_EQ(resolved(hack), resolved(staged("/usr/bin/quorvane")));
}

// The installed saver, started as itself or as the hack, hands /c to the installed dialog
// program, which says it has no display rather than the saver saying it has no dialog program.
TEST_F(StagedInstall, ConfigurationGoesToTheInstalledDialogProgram) {
    for (const std::string& binary :
         {staged("/usr/bin/quorvane"), staged(QUORVANE_XSCREENSAVER_DIR "/quorvane")}) {
        const std::string output = stage + ".configure";
        // Both variables are unset so that the dialog finds no display even when the tests run in
        // a desktop session or with a Qt platform chosen.
        const std::string command =
            "env -u DISPLAY -u QT_QPA_PLATFORM '" + binary + "' /c > '" + output + "' 2>&1";
        EXPECT_NE(std::system(command.c_str()), 0);
        // The exit status alone would not tell which program failed; this message does.
        EXPECT_NE(readFileBytes(output).find("no display for the configuration dialog"),
                  std::string::npos)
            << binary << ": " << readFileBytes(output);
        // TearDownTestSuite removes only the stage folder and its .log, so this file has to go
        // here.
        std::remove(output.c_str());
    }
}

TEST_F(StagedInstall, ConfigFileIsNamedForTheHack) {
    // XScreenSaver finds a hack's config file by the basename of its command.
    std::string xml = readFileBytes(staged("/usr/share/xscreensaver/config/quorvane.xml"));
    EXPECT_NE(xml.find("<screensaver name=\"quorvane\""), std::string::npos);
    EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(xml.find("quorvane --configure"), std::string::npos);
}

TEST_F(StagedInstall, DesktopEntriesStartTheDialogAndTheHack) {
    std::string dialog = readFileBytes(staged("/usr/share/applications/quorvane.desktop"));
    // The line ends on both sides make this match a whole line, so extra arguments would fail it.
    EXPECT_NE(dialog.find("\nExec=quorvane --configure\n"), std::string::npos);
    EXPECT_NE(dialog.find("\nCategories=Settings;DesktopSettings;\n"), std::string::npos);
    EXPECT_NE(dialog.find("\nIcon=quorvane\n"), std::string::npos);

    std::string hack =
        readFileBytes(staged("/usr/share/applications/screensavers/quorvane.desktop"));
    // The path is the final one, without the stage folder. The leading line end keeps "Exec=" from
    // matching inside "TryExec=".
    EXPECT_NE(hack.find("\nExec=" QUORVANE_XSCREENSAVER_DIR "/quorvane --root\n"),
              std::string::npos);
    EXPECT_NE(hack.find("\nTryExec=" QUORVANE_XSCREENSAVER_DIR "/quorvane\n"), std::string::npos);
    EXPECT_NE(hack.find("\nCategories=Screensaver;\n"), std::string::npos);
}

} // namespace
