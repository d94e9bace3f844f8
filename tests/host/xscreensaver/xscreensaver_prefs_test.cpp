// SPDX-License-Identifier: MIT
// Reading XScreenSaver's image preferences: the resource syntax of its files, the user's file
// over the system defaults, and values that cannot be read.
#include "host/xscreensaver/xscreensaver_prefs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks how resource text turns into image preferences, first on strings held in memory and then
// through files in a temporary folder. The string cases apply one text to default preferences and
// compare the three fields. The file cases write a user file, a defaults file or neither, and
// check which source each field came from. The last one also changes HOME, on which both the tilde
// and the user file's own path depend.
struct ResourceCase {
    const char* name;
    const char* text;
    bool grab;
    bool random;
    const char* directory;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const ResourceCase& c, std::ostream* out) {
    *out << c.name;
}

class ResourceText : public ::testing::TestWithParam<ResourceCase> {};

// Starts from default preferences, so a field the text does not set, or sets to something
// unreadable, must still hold true, false or the empty path.
TEST_P(ResourceText, GivesThePrefs) {
    const ResourceCase& c = GetParam();
    XScreensaverImagePrefs prefs;
    xscreensaverApplyResources(c.text, prefs);
    EXPECT_EQ(prefs.grabDesktopImages, c.grab) << c.text;
    EXPECT_EQ(prefs.chooseRandomImages, c.random) << c.text;
    EXPECT_EQ(prefs.imageDirectory, c.directory) << c.text;
}

// InsideAnotherValue turns on line ends: a backslash before the newline continues the value, so
// the grabDesktopImages text belongs to programs: and grab stays true. The maze line ends in a
// plain newline after its literal \n, which closes the value, and chooseRandomImages on the next
// line counts again.
INSTANTIATE_TEST_SUITE_P(
    Lines, ResourceText,
    ::testing::Values(
        ResourceCase{"Nothing", "", true, false, ""},
        ResourceCase{"UserFileSpelling", "grabDesktopImages:\tFalse\n", false, false, ""},
        ResourceCase{"SystemDefaultsSpelling",
                     "*grabDesktopImages:\tfalse\n*chooseRandomImages: True\n", false, true, ""},
        ResourceCase{"ClassQualified", "XScreenSaver.grabDesktopImages: no\n", false, false, ""},
        ResourceCase{"AllThree",
                     "grabDesktopImages: off\nchooseRandomImages: on\n"
                     "imageDirectory:\t/home/me/Pictures \n",
                     false, true, "/home/me/Pictures"},
        ResourceCase{"CommentedOut", "! grabDesktopImages: False\n# chooseRandomImages: True\n",
                     true, false, ""},
        ResourceCase{"UnreadableBoolean", "grabDesktopImages: maybe\n", true, false, ""},
        ResourceCase{"ContinuedValue", "imageDirectory: /a/very/\\\nlong/folder\n", true, false,
                     "/a/very/long/folder"},
        ResourceCase{"InsideAnotherValue",
                     "programs: \\\n  grabDesktopImages: False \\n\\\n  maze --root\\n\n"
                     "chooseRandomImages: True\n",
                     true, true, ""},
        ResourceCase{"CarriageReturns", "grabDesktopImages: False\r\nimageDirectory: /p\r\n", false,
                     false, "/p"}),
    [](const ::testing::TestParamInfo<ResourceCase>& c) { return std::string(c.param.name); });

class PrefFiles : public ::testing::Test {
  protected:
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the reader opens the file.
        std::ofstream(folder + "/" + name) << text;
    }
    TempFolder temp{"quorvane-prefs"};
    // Initialised from temp, so it must stay declared after it.
    const std::string folder = temp.path();
};

TEST_F(PrefFiles, UserFileWinsOverTheSystemDefaults) {
    // False for grabDesktopImages differs from the built-in true and is absent from the user file,
    // so finding it in the result proves that the files are merged field by field and that the
    // user file does not replace the defaults whole.
    write("defaults", "*grabDesktopImages:\tFalse\n*chooseRandomImages:\tFalse\n"
                      "*imageDirectory:\t\n");
    write("user", "chooseRandomImages:\tTrue\nimageDirectory:\t/srv/pictures\n");
    XScreensaverImagePrefs prefs =
        xscreensaverReadImagePrefs(folder + "/user", folder + "/defaults");
    EXPECT_FALSE(prefs.grabDesktopImages);
    EXPECT_TRUE(prefs.chooseRandomImages);
    EXPECT_EQ(prefs.imageDirectory, "/srv/pictures");
}

TEST_F(PrefFiles, MissingFilesLeaveXScreenSaversDefaults) {
    XScreensaverImagePrefs prefs =
        xscreensaverReadImagePrefs(folder + "/user", folder + "/defaults");
    EXPECT_TRUE(prefs.grabDesktopImages);
    EXPECT_FALSE(prefs.chooseRandomImages);
    EXPECT_EQ(prefs.imageDirectory, "");
}

TEST_F(PrefFiles, TildeIsTheHomeFolder) {
    write("user", "imageDirectory: ~/Pictures\n");
    // Must come before both calls below, which take the home folder from it. The value stays set
    // for the rest of the test process.
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(xscreensaverReadImagePrefs(folder + "/user", folder + "/defaults").imageDirectory,
              "/home/someone/Pictures");
    EXPECT_EQ(xscreensaverUserFile(), "/home/someone/.xscreensaver");
}

} // namespace
