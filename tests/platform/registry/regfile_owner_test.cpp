// SPDX-License-Identifier: MIT
// The store is written by its own user only. A run of root's with another user's HOME (sudo -E)
// reads that user's store but makes no folder in their home and replaces none of their files,
// and says on one line why it did not save; nor does a link lead a save to another user's file.
// Giving files to another user takes root: without it the tests are skipped.
#include "platform/registry/registry.h"

#include "save_a.h"
#include "support/in_child.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// nobody
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

constexpr const char* storedText =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"x\"=dword:00000007\n";

void giveToOtherUser(const std::string& path) {
    ASSERT_EQ(lchown(path.c_str(), otherUser, otherGroup), 0) << path;
}

void makeOthersFolder(const std::string& path) {
    std::filesystem::create_directories(path);
    giveToOtherUser(path);
}

void writeOthersStore(const std::string& path) {
    std::ofstream(path, std::ios::binary) << storedText;
    chmod(path.c_str(), 0640);
    giveToOtherUser(path);
}

// Every file and folder under root: its owner, its mode and its bytes or link target.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat status;
        lstat(entry.path().c_str(), &status);
        std::string what = std::to_string(status.st_uid) + " " + std::to_string(status.st_mode);
        if (entry.is_symlink())
            what += " -> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            what += " " + std::string(std::istreambuf_iterator<char>(
                                          std::ifstream(entry.path(), std::ios::binary).rdbuf()),
                                      {});
        entries[entry.path().string()] = what;
    }
    return entries;
}

struct ForeignStore {
    const char* name;
    // Lays out the files under root; home is the HOME of the run.
    void (*layOut)(const std::string& root, const std::string& home);
    // What the line on stderr says after the store's name; ROOT stands for the test's folder.
    const char* says;
    bool readable; // whether the run finds the stored value
};

void PrintTo(const ForeignStore& store, std::ostream* out) {
    *out << store.name;
}

const ForeignStore foreignStores[] = {
    {"FreshAccount", [](const std::string&, const std::string& home) { makeOthersFolder(home); },
     "the folder \"ROOT/home\" belongs to another user (uid 65534)", false},
    {"NoSettingsFolderYet",
     [](const std::string&, const std::string& home) { makeOthersFolder(home + "/.config"); },
     "the folder \"ROOT/home/.config\" belongs to another user (uid 65534)", false},
    {"ExistingStore",
     [](const std::string&, const std::string& home) {
         makeOthersFolder(home + "/.config/quorvane");
         giveToOtherUser(home + "/.config");
         giveToOtherUser(home);
         writeOthersStore(home + "/.config/quorvane/settings.reg");
     },
     "its folder \"ROOT/home/.config/quorvane\" belongs to another user (uid 65534)", true},
    {"StoreOfAnotherUserInOwnFolder",
     [](const std::string&, const std::string& home) {
         std::filesystem::create_directories(home + "/.config/quorvane");
         writeOthersStore(home + "/.config/quorvane/settings.reg");
     },
     "it belongs to another user (uid 65534)", true},
    {"LinkToAnotherUsersStore",
     [](const std::string& root, const std::string& home) {
         makeOthersFolder(root + "/other");
         writeOthersStore(root + "/other/settings.reg");
         std::filesystem::create_directories(home + "/.config/quorvane");
         std::filesystem::create_symlink(root + "/other/settings.reg",
                                         home + "/.config/quorvane/settings.reg");
     },
     "the file \"ROOT/other/settings.reg\" belongs to another user (uid 65534)", true},
    {"LinkToOwnFileInAnotherUsersFolder",
     [](const std::string& root, const std::string& home) {
         makeOthersFolder(root + "/other");
         std::ofstream(root + "/other/settings.reg", std::ios::binary) << storedText;
         std::filesystem::create_directories(home + "/.config/quorvane");
         std::filesystem::create_symlink(root + "/other/settings.reg",
                                         home + "/.config/quorvane/settings.reg");
     },
     "the folder \"ROOT/other\" belongs to another user (uid 65534)", true},
};

class ForeignStoreTest : public ::testing::TestWithParam<ForeignStore> {};

TEST_P(ForeignStoreTest, IsReadButNotWritten) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the test's files to another user (uid 65534)";
    TempFolder root("quorvane-owner");
    // The folders above the test's own belong to root, as /home does.
    chmod(root.path().c_str(), 0755);
    const std::string home = root.path() + "/home";
    GetParam().layOut(root.path(), home);
    const auto before = snapshot(root.path());

    ChildOutcome run = runInChild([&home] {
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", home.c_str(), 1);
        HKEY key = nullptr;
        DWORD value = 0;
        DWORD size = sizeof value;
        const bool found =
            RegOpenKeyExA(HKEY_CURRENT_USER, saverKey, 0, KEY_READ, &key) == ERROR_SUCCESS &&
            RegQueryValueExA(key, "x", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            value == 7;
        if (key != nullptr)
            RegCloseKey(key);
        const LSTATUS saved = saveA();
        return saved == ERROR_ACCESS_DENIED ? (found ? 1 : 2) : 3;
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, GetParam().readable ? 1 : 2)
        << "1: read and refused, 2: nothing to read and refused, 3: written";
    std::string says = GetParam().says;
    if (const std::size_t at = says.find("ROOT"); at != std::string::npos)
        says.replace(at, 4, root.path());
    EXPECT_EQ(run.errorOutput, "quorvane: the settings could not be saved to \"" + home +
                                   "/.config/quorvane/settings.reg\": " + says + "\n");
    EXPECT_EQ(snapshot(root.path()), before) << "nothing was made or replaced";
}

INSTANTIATE_TEST_SUITE_P(Stores, ForeignStoreTest, ::testing::ValuesIn(foreignStores),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
