// SPDX-License-Identifier: MIT
// The GNOME Shell extension in a real headless shell, on its own: enabled before the start, the
// tests' interface only where the tests ask for it, a saver that cannot start logged once and
// not tried again until the user has been active and then idle for the whole delay, and no try
// at all while idle is inhibited.
#include <gtest/gtest.h>

#include "data/gnome_shell_run.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using std::chrono::seconds;

TEST(GnomeShellExtension, ExportsTheTestsInterfaceOnlyWhenTheTestsAskForIt) {
    GnomeShellOptions options;
    options.testBus = false;
    options.idleDelaySeconds = 600;
    START_GNOME_SHELL(shell, options);
    EXPECT_EQ(shell.extensionState(), 1) << "the extension is not enabled\n" << shell.log();
    ShellState state;
    EXPECT_FALSE(shell.state(state)) << "the tests' interface is there without the variable";
}

TEST(GnomeShellExtension, ASaverThatCannotStartIsLoggedOnceAndNotRetriedWhileIdle) {
    GnomeShellOptions options;
    options.saverOnPath = false;
    START_GNOME_SHELL(shell, options);
    const auto logged = [&shell] {
        const std::string log = shell.log();
        std::size_t count = 0;
        for (std::size_t at = log.find("Quorvane: "); at != std::string::npos;
             at = log.find("Quorvane: ", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(waitForShell([&] { return shell.picturesMade() == 1 && logged() == 1; }))
        << shell.log();
    EXPECT_NE(shell.log().find("cannot start quorvane"), std::string::npos) << shell.log();
    // Two more idle delays: no second try while the user stays idle.
    std::this_thread::sleep_for(seconds(2 * options.idleDelaySeconds));
    EXPECT_EQ(shell.picturesMade(), 1) << "tried again while the user stayed idle";
    // Active, then idle again: the next try fails as the first did, and says nothing more.
    ASSERT_TRUE(shell.movePointer(20, 10));
    ASSERT_TRUE(waitForShell([&] { return shell.picturesMade() == 2; }))
        << "no second try after the user was active, then idle";
    EXPECT_FALSE(waitForShell([&] { return logged() > 1; }, seconds(2))) << shell.log();
}

// A video player holds the session from going idle through the session manager, whose flag
// Mutter follows: the idle watch does not fire, and the extension makes no picture at all.
TEST(GnomeShellExtension, NothingStartsWhileIdleIsInhibited) {
    GnomeShellOptions options;
    options.idleInhibited = true;
    START_GNOME_SHELL(shell, options);
    std::this_thread::sleep_for(seconds(3 * options.idleDelaySeconds));
    EXPECT_EQ(shell.picturesMade(), 0) << "the extension tried to start the saver";
}

} // namespace
