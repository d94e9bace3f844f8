// SPDX-License-Identifier: MIT
// What the tests of the X server's end hold of every run: exit 1 and one line of the saver's,
// never a signal, the settings written back when the run says the connection was lost; and the
// hold on the ended server's display number that keeps the next server from taking it.
#pragma once

#include "e2e/saver_process.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

constexpr std::chrono::seconds kServerLossHangLimit{20};

// What libxcb says when a connection reaches another server that has taken the display's
// number in the moment before it was held (another test's, or on a shared machine another
// user's, which asks for authorisation), followed by an empty line.
constexpr const char* kOtherServersRefusal =
    "Authorization required, but no authorization protocol specified";

// Exit 1 and one line of ours, never a signal; the settings written back when the run says the
// connection was lost (a run that ended as its window opened had nothing to write).
inline void expectOrdinaryEnd(SaverProcess& saver, const TempConfigHome& config) {
    ASSERT_TRUE(saver.waitForExit(kServerLossHangLimit)) << "the run outlived its X server";
    EXPECT_EQ(saver.termSignal(), 0) << saver.errorOutput();
    EXPECT_EQ(saver.exitCode(), 1) << saver.errorOutput();
    const std::string error = saver.errorOutput();
    int ours = 0;
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("quorvane: ", 0) == 0) {
            ++ours;
        } else if (!line.empty() && line != kOtherServersRefusal) {
            EXPECT_EQ(line.rfind("Xlib: ", 0), 0u) << error;
        }
    }
    EXPECT_EQ(ours, 1) << error;
    if (error.find("was lost") != std::string::npos) {
        EXPECT_TRUE(config.readStore().has_value()) << "the settings were not written back";
    }
}

// Keeps the number of a display whose server has ended from going to the next server that
// starts (another test's, with -displayfd) while the run still opens connections to it or holds
// the display's one-saver lock, by the lock file that servers look for; removed with the
// holder.
class DisplayNumberHeld {
  public:
    explicit DisplayNumberHeld(const std::string& display)
        : lock("/tmp/.X" + display.substr(1) + "-lock") {
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        held = fd >= 0;
        if (!held)
            return;
        // A server takes the number of a lock whose process is gone: this one's is the test's.
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
        [[maybe_unused]] const ssize_t written = write(fd, pid, static_cast<size_t>(length));
        close(fd);
    }
    ~DisplayNumberHeld() {
        if (held)
            unlink(lock.c_str());
    }
    DisplayNumberHeld(const DisplayNumberHeld&) = delete;
    DisplayNumberHeld& operator=(const DisplayNumberHeld&) = delete;

  private:
    std::string lock;
    bool held = false;
};

