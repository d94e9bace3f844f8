// SPDX-License-Identifier: MIT
// Saving while another process holds the store's lock: the wait for it is bounded, a write
// that cannot have it fails, changes nothing and says so on one line of stderr, and a lock let
// go during the wait is taken.
#include "platform/posix/posix_lock.h"
#include "platform/registry/regfile_store.h"
#include "platform/registry/registry.h"

#include "save_a.h"
#include "support/in_child.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr const char* oldStore =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"x\"=dword:00000007\n";

// The store's lock held by another process, as a saver or a dialog would hold it, until
// released.
class HeldLock {
  public:
    explicit HeldLock(const std::string& storeFile) {
        std::filesystem::create_directories(std::filesystem::path(storeFile).parent_path());
        int ready[2];
        if (pipe(ready) != 0 || pipe(letGo) != 0)
            return;
        holder = fork();
        if (holder == 0) {
            int fd = open((storeFile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            char byte = flock(fd, LOCK_EX) == 0 ? 'l' : 'x';
            (void)!write(ready[1], &byte, 1);
            (void)!read(letGo[0], &byte, 1);
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'l') << "the lock was taken";
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldLock() {
        release();
        close(letGo[0]);
        close(letGo[1]);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() {
        if (holder <= 0)
            return;
        char byte = 'r';
        (void)!write(letGo[1], &byte, 1);
        waitpid(holder, nullptr, 0);
        holder = -1;
    }

  private:
    int letGo[2] = {-1, -1};
    pid_t holder = -1;
};

// Opens the existing key for writing: the open's result.
LSTATUS openForWriting() {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_SET_VALUE, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return status;
}

TEST(RegfileLock, AWriteWhileAnotherProcessHoldsTheLockFailsAndChangesNothing) {
    TempConfigHome home;
    home.writeStore(oldStore);
    HeldLock held(home.storeFile());
    for (LSTATUS (*write)() : {saveA, openForWriting}) {
        ChildOutcome outcome = runInChild(write);
        ASSERT_TRUE(outcome.exited) << "the write did not return";
        EXPECT_EQ(outcome.exitCode, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(outcome.errorOutput,
                  "quorvane: the settings could not be saved to \"" + home.storeFile() +
                      "\": another process holds its lock \"" + home.storeFile() + ".lock\"\n");
        EXPECT_EQ(home.readStore(), oldStore);
    }
    held.release();
    ChildOutcome after = runInChild(saveA);
    EXPECT_TRUE(after.exited);
    EXPECT_EQ(after.exitCode, ERROR_SUCCESS) << "nothing of the failed writes holds the lock";
    EXPECT_NE(home.readStore()->find("\"a\"=dword:00000001"), std::string::npos);
}

TEST(RegfileLock, ALockLetGoDuringTheWaitIsTaken) {
    TempConfigHome home;
    home.writeStore(oldStore);
    HeldLock held(home.storeFile());
    ChildOutcome outcome = runInChild(
        [] {
            regfileSetLockWait(std::chrono::seconds(4));
            return saveA();
        },
        [&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held.release();
        });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, ERROR_SUCCESS);
    EXPECT_EQ(outcome.errorOutput, "");
    EXPECT_NE(home.readStore()->find("\"a\"=dword:00000001"), std::string::npos);
}

TEST(RegfileLock, AWaitThatRanOutLeavesNoLockBehind) {
    TempConfigHome home;
    HeldLock held(home.storeFile());
    const std::string lockFile = home.storeFile() + ".lock";
    int late = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(posixLockExclusive(late, std::chrono::milliseconds(20)), PosixLockResult::Busy);
    held.release();
    // Time for the wait that ran out to get the lock, which it must let go of at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int next = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(posixLockExclusive(next, std::chrono::seconds(2)), PosixLockResult::Locked);
    close(next);
    close(late);
}

TEST(RegfileLock, ALongerWaitThatRunsOutSaysSoOnOneLine) {
    TempConfigHome home;
    // A folder name with a line break and a quote, which the message must not pass on raw.
    const std::string configHome = home.path() + "/odd\n\"name";
    const std::string storeFile = configHome + "/quorvane/settings.reg";
    HeldLock held(storeFile);
    ChildOutcome outcome = runInChild([&configHome] {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        regfileSetLockWait(std::chrono::milliseconds(200));
        return saveA();
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, ERROR_SHARING_VIOLATION);
    const std::string& message = outcome.errorOutput;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message.back(), '\n');
    EXPECT_NE(message.find("could not be saved"), std::string::npos) << message;
    EXPECT_NE(message.find("another process"), std::string::npos) << message;
    EXPECT_NE(message.find("\"" + home.path() + "/odd\\n\\\"name/quorvane/settings.reg.lock\""),
              std::string::npos)
        << message;
    EXPECT_FALSE(std::filesystem::exists(storeFile));
}
} // namespace
