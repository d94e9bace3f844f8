// SPDX-License-Identifier: MIT
// The file a save writes before renaming it into place is always a new one: whatever lies at
// a name it might have used (a FIFO, a folder, a link) neither hangs the save nor makes it
// fail, and is left as it was. A save removes the files that writers who are gone left, and a
// file size limit fails it, with the old store whole, instead of ending the process.
#include "platform/registry/registry.h"

#include "platform/posix/posix_write.h"

#include "save_a.h"
#include "support/in_child.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr const char* storedText =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"a\"=dword:00000001\n";
// A store without the value that saveA sets, which the save thus writes.
constexpr const char* otherText = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n";

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Obstacle {
    const char* what;
    // Puts it at path; the folder home holds other files it may need.
    std::function<void(const std::string& path, const std::string& home)> place;
    std::filesystem::file_type type;
};

const Obstacle obstacles[] = {
    {"a FIFO",
     [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     std::filesystem::file_type::fifo},
    {"a folder",
     [](const std::string& path, const std::string&) {
         std::filesystem::create_directories(path + "/inside");
     },
     std::filesystem::file_type::directory},
    {"a link to another file",
     [](const std::string& path, const std::string& home) {
         { std::ofstream(home + "/elsewhere") << "kept"; }
         std::filesystem::create_symlink(home + "/elsewhere", path);
     },
     std::filesystem::file_type::symlink},
    {"a link to a FIFO",
     [](const std::string& path, const std::string& home) {
         ASSERT_EQ(mkfifo((home + "/pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink(home + "/pipe", path);
     },
     std::filesystem::file_type::symlink},
};

TEST(RegfileTemporary, WhatLiesAtTheOldTemporaryNameNeitherHangsNorFailsASave) {
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.what);
        TempConfigHome home;
        std::filesystem::create_directories(home.storeFolder());
        const std::string oldTemporary = home.storeFile() + ".new";
        obstacle.place(oldTemporary, home.path());

        ChildOutcome save = runInChild([] { return saveA() == ERROR_SUCCESS ? 0 : 1; });
        EXPECT_TRUE(save.exited) << "the save did not return";
        EXPECT_EQ(save.exitCode, 0) << "the save failed";
        EXPECT_EQ(home.readStore(), storedText);
        EXPECT_EQ(std::filesystem::symlink_status(oldTemporary).type(), obstacle.type);
        EXPECT_EQ(folderNames(home.storeFolder()),
                  (std::vector<std::string>{"settings.reg", "settings.reg.lock", "settings.reg.new",
                                            "settings.reg.queue"}))
            << "no temporary file is left behind";
    }
}

// A process that has ended: a child's, once it has been waited for.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

struct LeftTemporary {
    const char* what;
    // Puts it beside the store file, named from the prefix of a writer that is gone.
    void (*place)(const std::string& storeFile, pid_t gone);
    bool kept;
    bool needsRoot = false; // to give the file to another user
};

void makeFile(const std::string& path) {
    std::ofstream(path) << "half a store";
}

const LeftTemporary leftTemporaries[] = {
    {"a file of a writer that is gone",
     [](const std::string& store, pid_t gone) {
         makeFile(posixTemporaryPrefix(store, gone) + "ABCDEFGHIJ");
     },
     false},
    {"a file of a writer that is alive",
     [](const std::string& store, pid_t) {
         makeFile(posixTemporaryPrefix(store, getpid()) + "ABCDEFGHIJ");
     },
     true},
    {"a file of another host's writer",
     [](const std::string& store, pid_t gone) {
         makeFile(store + ".new-" + std::to_string(gone) + "-elsewhere.example-ABCDEFGHIJ");
     },
     true},
    {"a file of an older name",
     [](const std::string& store, pid_t) { makeFile(store + ".new-ABCDEFGHIJ"); }, true},
    {"a folder named as a writer's that is gone",
     [](const std::string& store, pid_t gone) {
         std::filesystem::create_directory(posixTemporaryPrefix(store, gone) + "KLMNOPQRST");
     },
     true},
    {"a link named as a writer's that is gone",
     [](const std::string& store, pid_t gone) {
         makeFile(store + ".elsewhere");
         std::filesystem::create_symlink(store + ".elsewhere",
                                         posixTemporaryPrefix(store, gone) + "UVWXYZabcd");
     },
     true},
    {"another user's file named as a writer's that is gone",
     [](const std::string& store, pid_t gone) {
         const std::string name = posixTemporaryPrefix(store, gone) + "efghijklmn";
         makeFile(name);
         ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
     },
     true, true},
};

TEST(RegfileTemporary, ASaveRemovesTheFilesThatWritersWhoAreGoneLeft) {
    for (const LeftTemporary& left : leftTemporaries) {
        SCOPED_TRACE(left.what);
        if (left.needsRoot && geteuid() != 0)
            continue; // only root can give a file to another user
        TempConfigHome home;
        home.writeStore(otherText);
        left.place(home.storeFile(), endedProcess());
        std::vector<std::string> before = folderNames(home.storeFolder());
        ASSERT_EQ(saveA(), ERROR_SUCCESS);
        std::vector<std::string> expected = {"settings.reg", "settings.reg.lock",
                                             "settings.reg.queue"};
        if (left.kept) {
            for (const std::string& name : before) {
                if (name != "settings.reg")
                    expected.push_back(name);
            }
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(folderNames(home.storeFolder()), expected);
    }
}

TEST(RegfileTemporary, AFileSizeLimitFailsTheSaveAndKeepsTheOldStoreWhole) {
    constexpr rlim_t limitBytes = 1024;
    TempConfigHome home;
    std::string store = otherText;
    for (int value = 0; store.size() <= limitBytes; ++value)
        store += "\"value" + std::to_string(value) + "\"=dword:00000000\n";
    home.writeStore(store);
    ChildOutcome save = runInChild([] {
        // SIGXFSZ is left as it is: the program itself must not die of it.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        return saveA() == ERROR_CANTWRITE ? 0 : 1;
    });
    ASSERT_TRUE(save.exited) << "the save ended the process";
    EXPECT_EQ(save.exitCode, 0) << "the save failed with ERROR_CANTWRITE";
    EXPECT_EQ(save.errorOutput, "quorvane: the settings could not be saved to \"" +
                                    home.storeFile() + "\": writing it failed: File too large\n");
    EXPECT_EQ(home.readStore(), store);
    EXPECT_EQ(
        folderNames(home.storeFolder()),
        (std::vector<std::string>{"settings.reg", "settings.reg.lock", "settings.reg.queue"}));
}
} // namespace
