// SPDX-License-Identifier: MIT
// saveSettings: what it writes, what it keeps of the store, and what it leaves alone because
// another process wrote it since this one loaded.
#include "settings/settings_store.h"

#include "settings_expect.h"
#include "store_text.h"
#include "support/file_bytes.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {
// Drives the store through load, change and save: loadSettings fills the shared Settings from the
// file in a temporary config home, the test edits Settings or rewrites the file as another process
// would, and saveSettings merges the two. The load has to come first, because a save tells changed
// values from unchanged ones by what was last loaded or saved. Results are checked in the file's
// bytes, or by a further load into Settings. modeOf keeps just the permission bits, so modes
// compare with plain octal numbers.
mode_t modeOf(const std::string& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Settings outlives a single test, so the load is needed even without a file: it puts the defaults
// back. The save then writes them although nothing was changed.
TEST(SaveSettings, FirstSaveOfARunWritesAll24Defaults) {
    TempConfigHome home;
    loadSettings();
    saveSettings();
    EXPECT_EQ(home.readStore(), allDefaultsFile());
}

TEST(SaveSettings, WritesFloatsAsWholeNumbersAndTheNegativeOnesComeBack) {
    TempConfigHome home;
    loadSettings();
    Settings.x_div = 40.0f;
    Settings.rotZ0 = -10.0f;
    Settings.xyAmplitude = 2.9f;
    Settings.Mode = -1;
    Settings.Priority = 4294967295u;
    saveSettings();
    std::string file = *home.readStore();
    EXPECT_NE(file.find(dwordLine("x_div", 40)), std::string::npos) << file;
    EXPECT_NE(file.find(dwordLine("rotZ0", 4294967286u)), std::string::npos) << file;
    EXPECT_NE(file.find(dwordLine("xyAmplitude", 2)), std::string::npos) << file;
    EXPECT_NE(file.find(dwordLine("Mode", 0xffffffff)), std::string::npos) << file;
    EXPECT_NE(file.find(dwordLine("Priority", 0xffffffff)), std::string::npos) << file;

    // Loading again replaces the values set above with those from the file, so xyAmplitude is now
    // 2 and no longer 2.9.
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({{"x_div", 40},
                                                     {"rotZ0", -10},
                                                     {"xyAmplitude", 2},
                                                     {"Mode", -1},
                                                     {"Priority", 4294967295.0}})));
}

// Lines the save has no value for must survive in place, among them a Mode under another key, a
// deletion line and a hex value continued on a second line. New values go after the last line of
// the settings key, before the blank line that parts it from the next key; put any earlier, they
// could split the continued value.
TEST(SaveSettings, KeepsEverythingElseThatThePersonWrote) {
    TempConfigHome home;
    const std::string before = "REGEDIT4\n"
                               "; my settings\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\Other]\n"
                               "\"Mode\"=dword:00000003\n"
                               "\n" +
                               keyLine +
                               "\n"
                               "\"Mode\"=dword:1\n"
                               "\"usersave02_07\"=dword:0000002a\n"
                               "\"note\"=\"keep me\"\n"
                               "\"x_div\"=-\n"
                               "not a registry line\n"
                               "\"blob\"=hex:01,02,\\\n"
                               "  03\n"
                               "\n"
                               "[-HKEY_CURRENT_USER\\Software\\Gone]\n";
    home.writeStore(before);
    loadSettings();
    EXPECT_EQ(Settings.Mode, 1);
    Settings.Mode = 2;
    saveSettings();

    // Mode is replaced where it stands, so the lines to be added are those of the other fields.
    // x_div is among them: its deletion line is kept but supplies no value.
    std::string values;
    for (const SettingField& field : settingFields) {
        if (std::string(field.name) != "Mode")
            values += dwordLine(field.name, static_cast<std::uint32_t>(
                                                static_cast<std::int64_t>(field.defaultValue)));
    }
    const std::string after = "REGEDIT4\n"
                              "; my settings\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Other]\n"
                              "\"Mode\"=dword:00000003\n"
                              "\n" +
                              keyLine +
                              "\n"
                              "\"Mode\"=dword:00000002\n"
                              "\"usersave02_07\"=dword:0000002a\n"
                              "\"note\"=\"keep me\"\n"
                              "\"x_div\"=-\n"
                              "not a registry line\n"
                              "\"blob\"=hex:01,02,\\\n"
                              "  03\n" +
                              values +
                              "\n"
                              "[-HKEY_CURRENT_USER\\Software\\Gone]\n";
    EXPECT_EQ(home.readStore(), after);
}

// The file holds every field at its default, in a form the save itself would not write: UTF-16,
// CRLF, spaces around the equals sign and unpadded digits, such as 19 for x_div instead of
// 00000019. Equal bytes afterwards show that values are compared, not their spelling.
TEST(SaveSettings, LeavesTheFileAsItStandsWhenNothingChanges) {
    TempConfigHome home;
    std::string values = "; written by hand\r\n";
    for (const SettingField& field : settingFields) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(field.defaultValue));
        values += "\"" + std::string(field.name) + "\" = dword:" + digits + "\r\n";
    }
    const std::string before =
        utf16("Windows Registry Editor Version 5.00\r\n\r\n" + keyLine + "\r\n" + values);
    home.writeStore(before);
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));
    saveSettings();
    EXPECT_EQ(home.readStore(), before);
}

TEST(SaveSettings, RewritesAnExportAsAsciiRegedit4) {
    TempConfigHome home;
    home.writeStore(utf16("Windows Registry Editor Version 5.00\r\n\r\n" + keyLine +
                          "\r\n\"Mode\"=dword:00000001\r\n; a comment\r\n"));
    loadSettings();
    Settings.Mode = 3;
    saveSettings();
    std::string file = *home.readStore();
    // A search by rfind from position 0 can match only at the start, so this checks how the file
    // begins.
    EXPECT_EQ(file.rfind("REGEDIT4\n\n" + keyLine + "\n\"Mode\"=dword:00000003\n", 0), 0u) << file;
    EXPECT_NE(file.find("\n; a comment\n"), std::string::npos) << file;
    // The lower bound also catches zero bytes, which UTF-16 text would leave between the letters.
    for (char c : file)
        ASSERT_TRUE(c > 0 && c < 0x7f) << "not ASCII: " << static_cast<int>(c);
}

TEST(SaveSettings, KeepsGarbageAndAddsTheKeyAfterIt) {
    TempConfigHome home;
    // The explicit length carries the bytes past the embedded zero; without it the string would
    // end after the first newline.
    const std::string garbage("\x01garbage\n\0\xff\xfe\n", 13);
    home.writeStore(garbage);
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));
    saveSettings();
    std::string file = *home.readStore();
    EXPECT_EQ(file.rfind("REGEDIT4\n" + garbage + "\n" + keyLine + "\n", 0), 0u) << file;
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));
}

TEST(SaveSettings, NeverReplacesAStoreItCannotRead) {
    TempConfigHome home;
    // A folder with something in it stands where the store should be, so the file cannot be read.
    std::filesystem::create_directories(home.storeFile() + "/inside");
    loadSettings();
    saveSettings();
    EXPECT_TRUE(std::filesystem::is_directory(home.storeFile() + "/inside"));

    std::filesystem::remove_all(home.storeFile());
    home.writeStore(regedit4(dwordLine("Mode", 2)));
    // Growing the file leaves the Mode line at its start intact, so the default read below shows
    // that an oversized store is refused whole, not read in part.
    std::filesystem::resize_file(home.storeFile(), 17 * 1024 * 1024);
    loadSettings();
    EXPECT_EQ(Settings.Mode, 0) << "a store too large to read gives the defaults";
    saveSettings();
    EXPECT_EQ(std::filesystem::file_size(home.storeFile()), 17u * 1024 * 1024);
}

TEST(SaveSettings, StoreIsTheUsersAlone) {
    TempConfigHome home;
    std::string configHome = home.path() + "/missing/config";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // With the mask cleared, the modes checked are the ones the save asks for. Under a mask of 077
    // a file created with 0666 would also end up as 0600 and pass.
    mode_t savedMask = umask(0);
    loadSettings();
    saveSettings();
    umask(savedMask);
    EXPECT_EQ(modeOf(configHome), 0700u);
    EXPECT_EQ(modeOf(configHome + "/quorvane"), 0700u);
    EXPECT_EQ(modeOf(configHome + "/quorvane/settings.reg"), 0600u);

    // A mode the user gave the store stays with it.
    for (mode_t mode : {0644u, 0640u, 0400u}) {
        chmod((configHome + "/quorvane/settings.reg").c_str(), mode);
        // Mode goes 0, 1, 2, 1 over the rounds. Each save needs a change, or it could leave the
        // file alone and the mode would prove nothing.
        Settings.Mode = Settings.Mode == 1 ? 2 : 1;
        saveSettings();
        const std::string file = configHome + "/quorvane/settings.reg";
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_NE(
            readFileBytes(file).find(dwordLine("Mode", static_cast<std::uint32_t>(Settings.Mode))),
            std::string::npos)
            << "the store was replaced";
    }
}

// Another process's save between this process's load and save: simulated by writing the file.
TEST(SaveSettings, LeavesAloneWhatAnotherProcessSavedSinceTheLoad) {
    TempConfigHome home;
    home.writeStore(
        regedit4(dwordLine("Mode", 0) + dwordLine("x_div", 30) + dwordLine("zoom1", 7)));
    loadSettings();
    Settings.genChildren = 5; // changed by this process: its change is written

    home.writeStore(regedit4(dwordLine("Mode", 2) + dwordLine("x_div", 30) +
                             dwordLine("y_div", 44) + dwordLine("genChildren", 9)));
    // Each field is judged against the loaded value: Mode is still 0 here, so the other's 2
    // stands, while genChildren was changed to 5 and wins over the other's 9.
    saveSettings();

    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({{"Mode", 2},   // the other's change
                                                     {"y_div", 44}, // the other's new value
                                                     {"x_div", 30}, // unchanged by both
                                                     {"zoom1", 7},  // written back
                                                     {"genChildren", 5}})));
}

TEST(SaveSettings, WritesBackWhereTheOtherLeftNothingUsable) {
    TempConfigHome home;
    home.writeStore(regedit4(dwordLine("Mode", 3) + dwordLine("x_div", 30)));
    loadSettings();
    // Five bytes make no 32-bit word, so this Mode does not count as the other's change, and the
    // loaded 3 goes back. x_div is missing altogether and returns as 30.
    home.writeStore(regedit4("\"Mode\"=hex:01,02,03,04,05\n"));
    saveSettings();
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({{"Mode", 3}, {"x_div", 30}})));
}

TEST(SaveSettings, ASecondSaveStartsFromWhatTheFirstWrote) {
    TempConfigHome home;
    loadSettings();
    Settings.Mode = 1;
    saveSettings();
    // Settings still holds the default x_div that the first save wrote, so it counts as unchanged
    // and the other's 60 stays.
    home.writeStore(regedit4(dwordLine("Mode", 1) + dwordLine("x_div", 60)));
    saveSettings();
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({{"Mode", 1}, {"x_div", 60}})));
}

// One word taken through two saves, first untouched and then changed. For example, 0x01000001
// loads as 16777216, which encoded afresh would give 0x01000000; the unchanged save must still
// write 0x01000001. changedTo has to differ from the loaded float, or the second save would see no
// change.
struct LoadedWord {
    const char* name;
    std::uint32_t stored;
    float changedTo;         // then set to this
    std::uint32_t savedThen; // and saved as this
};

// Floats hold these words only approximately; unchanged, each goes back as it was read, and a
// change is saved as the float's whole number, beyond the signed range the nearer end of it.
const LoadedWord loadedWords[] = {
    {"x_div", 0x01000001, 16777218.0f, 0x01000002},
    {"rotX0", 0x7fffffc0, 3e9f, 0x7fffffff},
    {"zoom0", 0x7fffffff, -3e9f, 0x80000000},
    {"rotZ1", 0xfffffff6, -11.0f, 0xfffffff5},
};

TEST(SaveSettings, AValueNobodyChangedGoesBackAsTheWordItWasReadFrom) {
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. Both ways of saving must keep the words.
    for (void (*save)() : {+[] { saveSettings(); }, +[] { saveAllSettings(); }}) {
        for (const LoadedWord& word : loadedWords) {
            SCOPED_TRACE(word.name);
            TempConfigHome home;
            home.writeStore(regedit4(dwordLine(word.name, word.stored) + dwordLine("Mode", 1)));
            loadSettings();
            // Changing Mode forces the file to be rewritten; otherwise the word could survive
            // merely because nothing was saved.
            Settings.Mode = 2;
            save();
            // The two values stay where they stood; the defaults of the others follow them.
            const std::string kept =
                regedit4(dwordLine(word.name, word.stored) + dwordLine("Mode", 2));
            EXPECT_EQ(home.readStore()->rfind(kept, 0), 0u) << *home.readStore();
            floatSetting(Settings, settingNamed(word.name)) = word.changedTo;
            save();
            EXPECT_NE(home.readStore()->find(dwordLine(word.name, word.savedThen)),
                      std::string::npos)
                << *home.readStore();
        }
    }
}
} // namespace
