// SPDX-License-Identifier: MIT
// data/quorvane.6: mandoc reads it without a warning (its date among them), and it has the
// sections a packaged manual needs: the environment the program reads, its exit codes, the
// authors and the licence.
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string page = QUORVANE_SOURCE_DIR "/data/quorvane.6";

// The text of the section that starts with ".SH name", up to the next section.
std::string section(const std::string& name) {
    const std::string text = readFileBytes(page);
    const size_t begin = text.find("\n.SH " + name + "\n");
    if (begin == std::string::npos)
        return "";
    const size_t end = text.find("\n.SH ", begin + 1);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(ManualPage, MandocFindsNothingToSay) {
    ASSERT_EQ(std::system("command -v mandoc >/dev/null"), 0)
        << "mandoc is missing: run scripts/install-deps.sh test";
    std::FILE* pipe = popen(("mandoc -Tlint -Wall '" + page + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        said.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << said;
    EXPECT_EQ(said, "");
}

TEST(ManualPage, HasThePackagedSections) {
    const std::string environment = section("ENVIRONMENT");
    for (const char* variable : {"DISPLAY", "XDG_CONFIG_HOME", "XSCREENSAVER_WINDOW"})
        EXPECT_NE(environment.find(".B " + std::string(variable) + "\n"), std::string::npos)
            << variable;
    const std::string exitStatus = section("EXIT STATUS");
    for (const char* code : {"0", "1", "255"})
        EXPECT_NE(exitStatus.find(".B " + std::string(code) + "\n"), std::string::npos) << code;
    EXPECT_NE(section("AUTHOR").find("The Quorvane project"), std::string::npos);
    EXPECT_NE(section("COPYRIGHT").find("Copyright the Quorvane project"), std::string::npos);
    EXPECT_NE(section("COPYRIGHT").find("MIT"), std::string::npos);
}

} // namespace
