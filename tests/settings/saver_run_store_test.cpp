// SPDX-License-Identifier: MIT
// The store as the built program leaves it: a saver run of quorvane in a private Xvfb with a
// private XDG_CONFIG_HOME.
#include "store_text.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr int runTimeoutSeconds = 60;
constexpr int screenWidth = 320;
constexpr int screenHeight = 240;

// Runs "quorvane /s --frames N" on the display, its files limited to fileSizeLimit bytes; its
// exit code, or -1 when it did not end or a signal ended it.
int runSaver(const std::string& display, const char* frames = "3",
             rlim_t fileSizeLimit = RLIM_INFINITY) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // A cache of its own, which Mesa fills on the run's first frame: files are written
        // before the store's.
        if (fileSizeLimit != RLIM_INFINITY)
            setenv("XDG_CACHE_HOME",
                   (std::string(std::getenv("XDG_CONFIG_HOME")) + "/cache").c_str(), 1);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min(fileSizeLimit, limit.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
        // What matters here is the store; under AddressSanitizer, leaks at the exit of Mesa's
        // unloaded driver are no concern of this test.
        if (const char* asanOptions = std::getenv("ASAN_OPTIONS"))
            setenv("ASAN_OPTIONS", (std::string(asanOptions) + ":detect_leaks=0").c_str(), 1);
        execl(QUORVANE_BINARY, QUORVANE_BINARY, "/s", "--frames", frames,
              static_cast<char*>(nullptr));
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

// A limit on the size of files below the store's makes its write-back fail, not the run: the old
// store stays whole and no temporary file is left.
TEST_F(SaverRunStore, AFileSizeLimitFailsTheWriteBackButNotTheRun) {
    const std::string before = regedit4(dwordLine("Mode", 2));
    home.writeStore(before);
    ASSERT_EQ(runSaver(xvfb.display(), "2", 256), 0) << "the run ended by a signal or failed";
    EXPECT_EQ(home.readStore(), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.storeFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.reg", "settings.reg.lock",
                                               "settings.reg.queue"}));
}

// Stored words that a float holds only approximately: above 2^24 a float cannot tell neighbours
// apart, and near 2^31 the nearest float lies beyond the signed range.
struct StoredWords {
    const char* name;
    std::vector<std::pair<std::string, std::uint32_t>> words; // each over the default
    bool everyFloat;                                          // and every float at 0x7fffffff
};

void PrintTo(const StoredWords& words, std::ostream* out) {
    *out << words.name;
}

const StoredWords storedWords[] = {
    {"XDivAbove2To24", {{"x_div", 0x01000001}}, false},
    {"RotX0Below2To31", {{"rotX0", 0x7fffffc0}, {"zoom1", 0xfffffff6}}, false},
    {"EveryFloatAt2To31Less1", {}, true},
};

class SaverRunStoredWords : public SaverRunStore,
                            public ::testing::WithParamInterface<StoredWords> {};

// A run changes none of the values: the file is written back byte for byte as it was.
TEST_P(SaverRunStoredWords, ARunWritesBackTheWordsItRead) {
    std::string values;
    for (const SettingField& field : settingFields) {
        auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(field.defaultValue));
        if (GetParam().everyFloat && field.kind == SettingKind::Float)
            bits = 0x7fffffff;
        for (const auto& [name, word] : GetParam().words) {
            if (name == field.name)
                bits = word;
        }
        values += dwordLine(field.name, bits);
    }
    home.writeStore(regedit4(values));
    ASSERT_EQ(runSaver(xvfb.display(), "2"), 0);
    EXPECT_EQ(home.readStore(), regedit4(values));
}

INSTANTIATE_TEST_SUITE_P(Words, SaverRunStoredWords, ::testing::ValuesIn(storedWords),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
