// SPDX-License-Identifier: MIT
// An install under a prefix of the user's own (as `cmake --install build --prefix ~/.local`):
// it succeeds without rights outside the prefix, writes nothing outside it, puts the hack link
// there, and the About box's README link is found beside the installed dialog program, not
// where the build was configured to install.
#include "config/about_addresses.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

class PrefixInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix = resolved(temp.path()) + "/local";
        const std::string command = "'" QUORVANE_CMAKE "' --install '" QUORVANE_BUILD_DIR
                                    "' --prefix '" +
                                    prefix + "' > '" + log + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFileBytes(log);
    }
    TempFolder temp{"quorvane-prefix"};
    const std::string log = temp.path() + "/install.log";
    std::string prefix;
};

TEST_F(PrefixInstall, WritesOnlyUnderThePrefix) {
    std::istringstream lines(readFileBytes(log));
    int written = 0;
    for (std::string line; std::getline(lines, line);) {
        for (const char* verb : {"-- Installing: ", "-- Up-to-date: "}) {
            if (line.rfind(verb, 0) != 0)
                continue;
            ++written;
            EXPECT_EQ(line.rfind(verb + prefix + "/", 0), 0u) << line;
        }
    }
    EXPECT_GE(written, 9) << readFileBytes(log);
}

TEST_F(PrefixInstall, TheHackLinkAndItsDesktopEntryAreUnderThePrefix) {
    if (std::string(QUORVANE_PREFIX_HACK_DIR).empty())
        GTEST_SKIP() << "the hack folder was configured as an absolute path";
    const std::string hack = prefix + "/" QUORVANE_PREFIX_HACK_DIR "/quorvane";
    EXPECT_EQ(resolved(hack), prefix + "/bin/quorvane");
    const std::string entry =
        readFileBytes(prefix + "/share/applications/screensavers/quorvane.desktop");
    EXPECT_NE(entry.find("\nExec=" + hack + " --root\n"), std::string::npos) << entry;
}

TEST_F(PrefixInstall, TheAboutBoxFindsTheReadmeInstalledBesideItsProgram) {
    const std::string dialogFolder = prefix + "/libexec/quorvane";
    ASSERT_EQ(access((dialogFolder + "/quorvane-config").c_str(), X_OK), 0);
    EXPECT_EQ(aboutDocumentationAddress(dialogFolder),
              "file://" + prefix + "/share/doc/quorvane/README.md");
}

TEST(AboutReadme, FallsBackToTheConfiguredPlaceOutsideAnInstalledTree) {
    TempFolder nowhere{"quorvane-no-tree"};
    EXPECT_STREQ(aboutDocumentationAddress(nowhere.path()).c_str(), aboutWebAddress);
    EXPECT_STREQ(aboutDocumentationAddress("").c_str(), aboutWebAddress);
    // A tree with a folder where the README would be.
    const std::string tree = nowhere.path();
    ASSERT_EQ(std::system(("mkdir -p '" + tree + "/libexec/quorvane' '" + tree +
                           "/share/doc/quorvane/README.md'")
                              .c_str()),
              0);
    EXPECT_STREQ(aboutDocumentationAddress(tree + "/libexec/quorvane").c_str(), aboutWebAddress);
}

} // namespace
