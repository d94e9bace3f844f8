// SPDX-License-Identifier: MIT
// loadSettings over store files of every shape: missing, empty, partial, odd types and sizes,
// the encodings a registry editor exports, and garbage.
#include "settings/settings_store.h"

#include "settings_expect.h"
#include "store_text.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {
// Runs loadSettings on a store in a temporary configuration home and compares the global Settings
// with the defaults plus a few named overrides. The parameterized test takes its files from a
// table; the tests after it cover things a string cannot describe, such as a directory or FIFO in
// the file's place and the choice of configuration home. Where whole records are compared,
// Settings is first filled with 77, so a field that the load leaves untouched does not pass for a
// default left from an earlier test. The environment and Settings are shared by the whole process,
// so each test sets up what it needs before it loads.
struct LoadCase {
    const char* name;
    std::optional<std::string> file; // nothing: no store file at all
    SettingOverrides expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase; otherwise a failure would print the parameter as raw bytes.
void PrintTo(const LoadCase& loadCase, std::ostream* out) {
    *out << loadCase.name;
}

class LoadSettingsCase : public ::testing::TestWithParam<LoadCase> {};

// Values are read as little-endian bytes, whatever their declared type. Fewer than four bytes are
// filled up with zeros: ff,ff gives 65535, and the string "ab" gives 61 62 00, thus 0x6261. More
// than four bytes leave the default. A bad line costs only itself: in BadLinesSkipped, x_div still
// loads as 0x30, or 48.
const LoadCase loadCases[] = {
    {"NoStore", std::nullopt, {}},
    {"EmptyFile", std::string(), {}},
    {"EmptyKey", regedit4(""), {}},
    {"OnlyMode2", regedit4("\"Mode\"=dword:00000002\n"), {{"Mode", 2}}},
    {"Float40", regedit4("\"x_div\"=dword:00000028\n"), {{"x_div", 40}}},
    {"FloatRoundsToNearest",
     regedit4("\"xyAmplitude\"=dword:01000001\n"),
     {{"xyAmplitude", 16777216}}},
    {"NegativeFloatLoadsSigned", regedit4("\"rotZ0\"=dword:fffffff6\n"), {{"rotZ0", -10}}},
    {"AllBitsSet",
     regedit4("\"Mode\"=dword:ffffffff\n\"Priority\"=dword:ffffffff\n"),
     {{"Mode", -1}, {"Priority", 4294967295.0}}},
    {"EightByteBinaryKeepsDefault",
     regedit4("\"x_div\"=hex:28,00,00,00,00,00,00,00\n\"y_div\"=dword:00000007\n"
              "\"zoom1\"=dword:00000003\n"),
     {{"y_div", 7}, {"zoom1", 3}}},
    {"ShortValueZeroFilled",
     regedit4("\"x_div\"=hex:05\n\"genChildren\"=hex(0):ff,ff\n"),
     {{"x_div", 5}, {"genChildren", 65535}}},
    {"TypeNotTested",
     regedit4("\"Mode\"=\"ab\"\n\"useTrails\"=hex(7):01,00,00,00\n"),
     {{"Mode", 0x00006261}, {"useTrails", 1}}},
    {"NamesIgnoreCase",
     regedit4("\"mode\"=dword:00000003\n\"X_DIV\"=dword:00000009\n"),
     {{"Mode", 3}, {"x_div", 9}}},
    {"LastOfTwoWins",
     regedit4("\"Mode\"=dword:00000001\n\"Mode\"=dword:00000003\n"),
     {{"Mode", 3}}},
    {"ShortDwordCrlfUtf8Bom",
     "\xEF\xBB\xBFREGEDIT4\r\n\r\n" + keyLine + "\r\n\"Mode\"=dword:2\r\n\"zoom0\"=dword:0\r\n",
     {{"Mode", 2}, {"zoom0", 0}}},
    {"Version5Utf16",
     utf16("Windows Registry Editor Version 5.00\r\n\r\n" + keyLine +
           "\r\n\"Priority\"=dword:00000001\r\n\"y_div\"=hex(4):0c,\\\r\n  00,00,00\r\n"),
     {{"Priority", 1}, {"y_div", 12}}},
    {"OtherKeyIgnored",
     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Mode\"=dword:00000003\n",
     {}},
    {"Garbage", std::string("\x01\x02garbage\n[[[\n\"Mode\"=dword:zz\n\0\xff\xfe", 24), {}},
    {"BadLinesSkipped",
     regedit4("\"Mode\"=dword:123456789\n\"x_div\"=dword:00000030\nnonsense\n"
              "\"y_div\"=hex:0g\n\"xySizeX\"=dword:00000002 trailing\n\"zoom1\"=dword:00000005\n"),
     {{"x_div", 48}, {"zoom1", 5}}},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Store, LoadSettingsCase, ::testing::ValuesIn(loadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(LoadSettingsCase, GivesTheDefaultsAndWhatTheStoreHolds) {
    TempConfigHome home;
    // An empty optional leaves the file absent, while an empty string creates a file of zero
    // length; both must give the defaults.
    if (GetParam().file)
        home.writeStore(*GetParam().file);
    Settings = allSettings(77);
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith(GetParam().expected)));
}

TEST(LoadSettings, ReadsNothingThatIsNotAFile) {
    TempConfigHome home;
    // This also creates the parent directories, which mkfifo needs below once the directory
    // standing in for the file is removed.
    std::filesystem::create_directories(home.storeFile());
    Settings = allSettings(77);
    loadSettings();
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));

    std::filesystem::remove(home.storeFile());
    ASSERT_EQ(mkfifo(home.storeFile().c_str(), 0600), 0);
    Settings = allSettings(77);
    loadSettings(); // a FIFO must not block the load
    EXPECT_TRUE(sameSettings(Settings, defaultsWith({})));
}

// Mode 3 is stored only under the fake HOME, so reading 3 shows that the load fell back to
// HOME/.config. A load that finds no store resets Mode to its default, so a 3 left from an earlier
// pass cannot hide a failure.
TEST(LoadSettings, IgnoresARelativeConfigHome) {
    TempConfigHome home;
    std::string fakeHome = home.path() + "/home";
    std::filesystem::create_directories(fakeHome + "/.config/quorvane");
    {
        std::ofstream out(fakeHome + "/.config/quorvane/settings.reg");
        out << regedit4("\"Mode\"=dword:00000003\n");
    }
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // HOME.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", fakeHome.c_str(), 1);
    // An empty XDG_CONFIG_HOME counts as unset, just as a relative one does.
    for (const char* configHome : {"relative/config", ""}) {
        setenv("XDG_CONFIG_HOME", configHome, 1);
        loadSettings();
        EXPECT_EQ(Settings.Mode, 3) << "XDG_CONFIG_HOME=\"" << configHome << "\"";
    }
    unsetenv("XDG_CONFIG_HOME");
    loadSettings();
    EXPECT_EQ(Settings.Mode, 3) << "XDG_CONFIG_HOME unset";
    setenv("HOME", savedHome.c_str(), 1);
}
} // namespace
