// SPDX-License-Identifier: MIT
// The version a build calls itself (cmake/BuildVersion.cmake), worked out in a git history of
// the test's own: the release's number on the release's commit or its tag, then
// VERSION+git.COMMITS.SHORT, each later build sorting after the one before as dpkg compares
// versions, and outside git the number with a note; the programs print it.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

std::string output(const std::string& command) {
    std::string text;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    pclose(pipe);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class BuildVersion : public ::testing::Test {
  protected:
    std::string version() const {
        return output("'" QUORVANE_CMAKE "' -DQUORVANE_SOURCE_DIR='" + repository +
                      "' -DQUORVANE_RELEASE=2.0 -DQUORVANE_PRINT=1 -P '" QUORVANE_SOURCE_DIR
                      "/cmake/BuildVersion.cmake'");
    }
    int git(const std::string& arguments) const {
        return std::system(("git -C '" + repository +
                            "' -c user.name=test -c user.email=test@invalid " + arguments +
                            " >/dev/null 2>&1")
                               .c_str());
    }
    // A commit that changes a file; the short name of the commit.
    std::string commit(const std::string& file, const std::string& text) const {
        std::FILE* out = std::fopen((repository + "/" + file).c_str(), "w");
        std::fputs(text.c_str(), out);
        std::fclose(out);
        EXPECT_EQ(git("add -A"), 0);
        EXPECT_EQ(git("commit -q -m change"), 0);
        return output("git -C '" + repository + "' rev-parse --short HEAD");
    }
    static bool sortsBefore(const std::string& earlier, const std::string& later) {
        return std::system(
                   ("dpkg --compare-versions '" + earlier + "' lt '" + later + "'").c_str()) == 0;
    }

    TempFolder folder{"quorvane-version"};
    const std::string repository = folder.path();
};

TEST_F(BuildVersion, TheReleaseThenEachLaterCommitSortingAfterIt) {
    ASSERT_EQ(git("init -q"), 0);
    commit("CHANGELOG.md", "# Changelog\n\n## [1.9] - 2026-01-01\n");
    commit("CHANGELOG.md", "# Changelog\n\n## [2.0] - 2027-01-01\n\n## [1.9] - 2026-01-01\n");
    EXPECT_EQ(version(), "2.0");
    const std::string first = commit("work.txt", "one\n");
    EXPECT_EQ(version(), "2.0+git.1." + first);
    const std::string second = commit("work.txt", "two\n");
    const std::string later = version();
    EXPECT_EQ(later, "2.0+git.2." + second);
    EXPECT_TRUE(sortsBefore("2.0", "2.0+git.1." + first));
    EXPECT_TRUE(sortsBefore("2.0+git.1." + first, later));
    EXPECT_TRUE(sortsBefore(later, "2.1"));
}

TEST_F(BuildVersion, ATaggedReleaseKeepsItsPlainNumber) {
    ASSERT_EQ(git("init -q"), 0);
    commit("CHANGELOG.md", "# Changelog\n\n## [2.0] - 2027-01-01\n");
    commit("work.txt", "one\n");
    ASSERT_EQ(git("tag v2.0"), 0);
    EXPECT_EQ(version(), "2.0");
}

TEST_F(BuildVersion, OutsideGitTheNumberAndWhatIsNotKnown) {
    EXPECT_EQ(version(), "2.0 (built outside git: which commit is not known)");
}

// The programs print the build's version: the release's number, with what git knows after it.
TEST(ProgramVersion, NamesTheReleaseAndTheBuild) {
    const std::string printed = output("'" QUORVANE_BINARY "' --version");
    const std::string release = "quorvane " QUORVANE_RELEASE;
    ASSERT_EQ(printed.rfind(release, 0), 0u) << printed;
    const std::regex build(
        R"((\+git\.([0-9]+\.)?[0-9a-f]{7,}| \(built outside git: which commit is not known\))?)");
    EXPECT_TRUE(std::regex_match(printed.substr(release.size()), build)) << printed;
}

} // namespace
