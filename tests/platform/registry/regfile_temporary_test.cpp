// SPDX-License-Identifier: MIT
// The file a save writes before renaming it into place is always a new one: whatever lies at
// a name it might have used (a FIFO, a folder, a link) neither hangs the save nor makes it
// fail, and is left as it was.
#include "platform/registry/registry.h"

#include "in_child.h"
#include "save_a.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {
constexpr const char* storedText =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"a\"=dword:00000001\n";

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
} // namespace
