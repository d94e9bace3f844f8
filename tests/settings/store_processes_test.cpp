// SPDX-License-Identifier: MIT
// Processes sharing the store: two that save in a loop at once, one killed at random moments
// while it saves, and a long saver run that ends after the configuration dialog saved.
#include "platform/registry/regfile_store.h"
#include "settings/settings_store.h"
#include "settings/user_presets.h"

#include "settings_expect.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// A record whose every field tells the process, the round and the field it belongs to.
SettingsRecord roundRecord(int process, int round) {
    SettingsRecord record = {};
    for (std::size_t i = 0; i < settingCount; ++i)
        setSetting(record, settingFields[i], process * 100000 + round * 100 + static_cast<int>(i));
    return record;
}

double settingValue(const SettingsRecord& record, const SettingField& field) {
    SettingsRecord copy = record;
    switch (field.kind) {
    case SettingKind::Unsigned:
        return unsignedSetting(copy, field);
    case SettingKind::Float:
        return floatSetting(copy, field);
    default:
        return integerSetting(copy, field);
    }
}

// Runs body in a child process that ends with exit code 0, or 1 when body throws.
pid_t forkChild(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A one-byte signal from one process to another.
struct Signal {
    int ends[2] = {-1, -1};
    Signal() { EXPECT_EQ(pipe(ends), 0); }
    ~Signal() {
        close(ends[0]);
        close(ends[1]);
    }
    void raise() const { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    void await() const {
        char byte;
        while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
};

TEST(StoreProcesses, TwoSavingInALoopKeepWholeValuesAndBothSlots) {
    TempConfigHome home;
    constexpr int rounds = 60;
    Signal start;
    std::vector<pid_t> children;
    for (int process = 1; process <= 2; ++process) {
        children.push_back(forkChild([&, process] {
            // Both keep every save: a busy disk can hold the lock past a saver run's short wait,
            // and a skipped save is not what this test is about.
            regfileSetLockWait(std::chrono::seconds(10));
            start.await();
            loadSettings();
            for (int round = 0; round < rounds; ++round) {
                Settings = roundRecord(process, round);
                saveSettings();
                storeUserPreset(process - 1);
            }
        }));
    }
    start.raise();
    start.raise();
    for (pid_t child : children)
        EXPECT_EQ(waitForExit(child), 0);

    // Every save writes all 24 values at once, so the settings are those of one whole save.
    loadSettings();
    double first = settingValue(Settings, settingFields[0]);
    int process = static_cast<int>(first) / 100000;
    int round = (static_cast<int>(first) / 100) % 1000;
    ASSERT_TRUE(process == 1 || process == 2) << first;
    EXPECT_TRUE(sameSettings(Settings, roundRecord(process, round)));
    for (int slotProcess = 1; slotProcess <= 2; ++slotProcess) {
        recallUserPreset(slotProcess - 1);
        EXPECT_TRUE(sameSettings(Settings, roundRecord(slotProcess, rounds - 1)))
            << "slot " << slotProcess - 1;
    }
}

TEST(StoreProcesses, ASaverKilledAnyTimeLeavesTheOldOrTheNewFile) {
    TempConfigHome home;
    const SettingsRecord records[2] = {roundRecord(1, 1), roundRecord(2, 2)};
    std::string contents[2];
    loadSettings();
    for (int i = 0; i < 2; ++i) {
        Settings = records[i];
        saveSettings();
        contents[i] = *home.readStore();
    }
    ASSERT_NE(contents[0], contents[1]);

    std::mt19937 generator(20261220);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    constexpr int kills = 40;
    for (int kill = 0; kill < kills; ++kill) {
        Signal running;
        pid_t child = forkChild([&] {
            running.raise();
            for (int i = 0;; i ^= 1) {
                Settings = records[i];
                saveSettings();
            }
        });
        running.await();
        usleep(static_cast<useconds_t>(delayMicroseconds(generator)));
        ::kill(child, SIGKILL);
        waitForExit(child);
        std::optional<std::string> file = home.readStore();
        ASSERT_TRUE(file == contents[0] || file == contents[1]) << "kill " << kill << " left:\n"
                                                                << file.value_or("(nothing)");
    }
    loadSettings(); // the lock of a killed process is gone with it
    saveSettings();
}

TEST(StoreProcesses, ASaverRunEndingAfterTheDialogsOkKeepsTheUsersChange) {
    TempConfigHome home;
    loadSettings();
    Settings.x_div = 33.0f;
    saveSettings();

    Signal loaded;
    Signal dialogSaved;
    pid_t saver = forkChild([&] {
        loadSettings();
        loaded.raise();
        dialogSaved.await();
        saveSettings(); // the end of a run that began before the dialog's OK
    });
    loaded.await();
    loadSettings(); // the configuration dialog
    Settings.Mode = 3;
    Settings.x_div = 50.0f;
    saveSettings();
    dialogSaved.raise();
    ASSERT_EQ(waitForExit(saver), 0);

    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({{"Mode", 3}, {"x_div", 50}})));
}
} // namespace
