// SPDX-License-Identifier: MIT
// The store as the built program leaves it: a saver run of quorvane in a private Xvfb with a
// private XDG_CONFIG_HOME.
#include "store_text.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int runTimeoutSeconds = 60;
constexpr int screenWidth = 320;
constexpr int screenHeight = 240;

// Runs "quorvane /s --frames 3" on the display; its exit code, or -1 when it did not end.
int runSaver(const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // What matters here is the store; under AddressSanitizer, leaks at the exit of Mesa's
        // unloaded driver are no concern of this test.
        if (const char* asanOptions = std::getenv("ASAN_OPTIONS"))
            setenv("ASAN_OPTIONS", (std::string(asanOptions) + ":detect_leaks=0").c_str(), 1);
        execl(QUORVANE_BINARY, QUORVANE_BINARY, "/s", "--frames", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    for (int waited = 0; waited < runTimeoutSeconds * 10; ++waited) {
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class SaverRunStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.started()) << "cannot start Xvfb: the saver run needs a display";
    }
    XvfbServer xvfb{screenWidth, screenHeight};
    TempConfigHome home;
};

TEST_F(SaverRunStore, ARunWithNoFileEndsWithAll24Defaults) {
    ASSERT_EQ(runSaver(xvfb.display()), 0);
    EXPECT_EQ(home.readStore(), allDefaultsFile());
}

TEST_F(SaverRunStore, ARunWritesBackWhatItLoadedAndKeepsTheRest) {
    std::string file = "; kept\n" + keyLine + "\n" + dwordLine("Mode", 2) +
                       dwordLine("usersave01_08", 3) + "\"x_div\"=hex:01,02,03,04,05\n";
    for (const SettingField& field : settingFields) {
        if (std::string(field.name) != "Mode" && std::string(field.name) != "x_div")
            file += dwordLine(field.name, static_cast<std::uint32_t>(field.defaultValue));
    }
    home.writeStore(file);
    ASSERT_EQ(runSaver(xvfb.display()), 0);
    // The 5-byte x_div is no usable value: the run loaded the default and writes it in its place.
    std::string expected = file;
    expected.replace(expected.find("\"x_div\"=hex:01,02,03,04,05"), 26, "\"x_div\"=dword:00000019");
    EXPECT_EQ(home.readStore(), "REGEDIT4\n" + expected);
}
} // namespace
