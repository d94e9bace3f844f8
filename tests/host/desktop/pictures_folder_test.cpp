// SPDX-License-Identifier: MIT
// The user's pictures folder: XDG_PICTURES_DIR, else user-dirs.dirs's line, else ~/Pictures.
#include "host/desktop/pictures_folder.h"

#include "support/environment_variable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>

namespace {

struct FolderCase {
    const char* id;
    std::optional<std::string> variable; // XDG_PICTURES_DIR
    std::optional<std::string> dirs;     // user-dirs.dirs's text; none for no file
    std::string expected;                // "~" stands for HOME
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.id;
}

// The first row names different folders in the variable and in the file, so it passes only if the
// variable wins. In UserDirsOtherwise the value stands without quotes; that line is not taken and
// the result falls back to ~/Pictures.
const FolderCase folderCases[] = {
    {"Variable", "/elsewhere/Pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/elsewhere/Pics"},
    {"UserDirsUnderHome", std::nullopt,
     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
     "~/Bilder"},
    {"UserDirsAbsolute", std::nullopt, "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
    {"UserDirsOtherwise", std::nullopt, "XDG_PICTURES_DIR=$HOME/Bilder\n", "~/Pictures"},
    {"NoUserDirs", std::nullopt, std::nullopt, "~/Pictures"},
    {"EmptyVariable", "", std::nullopt, "~/Pictures"},
};

class PicturesFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PicturesFolder, IsTheOneTheUserNamed) {
    const FolderCase& c = GetParam();
    TempFolder home("quorvane-pictures-home");
    const std::string config = home.path() + "/.config";
    // An ofstream creates no directories, so without this folder user-dirs.dirs would silently not
    // be written.
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    if (c.dirs)
        std::ofstream(config + "/user-dirs.dirs") << *c.dirs;
    // The three variables stay in scope until the test returns and so cover the call below;
    // declared after home, they are destroyed before it.
    const EnvironmentVariable homeVariable("HOME", home.path());
    const EnvironmentVariable configVariable("XDG_CONFIG_HOME", config);
    const EnvironmentVariable picturesVariable("XDG_PICTURES_DIR", c.variable);
    // The temporary home's path is known only at run time: ~/Bilder becomes that path followed by
    // /Bilder, while /srv/pictures is compared as it stands. front() needs a non-empty string, so
    // a row must give an expected text.
    const std::string expected =
        c.expected.front() == '~' ? home.path() + c.expected.substr(1) : c.expected;
    EXPECT_EQ(userPicturesFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, PicturesFolder, ::testing::ValuesIn(folderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& tested) {
                             return std::string(tested.param.id);
                         });

} // namespace
