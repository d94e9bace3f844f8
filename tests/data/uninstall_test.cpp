// SPDX-License-Identifier: MIT
// The README's install and removal: `cmake --install BUILD --strip` of this build tree into a
// prefix in a folder of the test's own, or staged with DESTDIR, twice over as an update would,
// then scripts/uninstall.sh BUILD. The programs are installed stripped, and afterwards the folder
// holds exactly what it held before: the folders that were there already (an empty one among
// them) and another program's file beside the installed ones, and nothing of the install.
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every path under root, relative to it, a folder's with a trailing '/'.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        paths.insert(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
    }
    return paths;
}

// Runs command with its output and errors in log; true when it succeeded.
bool run(const std::string& command, const std::string& log) {
    return std::system((command + " > '" + log + "' 2>&1").c_str()) == 0;
}

// Whether the ELF file still has its symbol table, which --strip takes out.
bool hasSymbolTable(const std::string& path, const std::string& log) {
    EXPECT_TRUE(run("readelf -S --wide '" + path + "'", log)) << readFileBytes(log);
    return readFileBytes(log).find(" .symtab ") != std::string::npos;
}

struct InstallCase {
    const char* name;
    bool staged; // DESTDIR=folder/stage with the prefix /usr, else the prefix folder/prefix
};

void PrintTo(const InstallCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class InstallAndRemove : public ::testing::TestWithParam<InstallCase> {
  protected:
    TempFolder temp{"quorvane-install"};
    const fs::path folder = temp.path();
    const std::string log = temp.path() + "/log";
};

TEST_P(InstallAndRemove, RemovingLeavesTheFolderAsItWasBefore) {
    const bool staged = GetParam().staged;
    const fs::path root = staged ? folder / "stage" : folder / "prefix";
    const fs::path top = staged ? root / "usr" : root;
    // What was there before: another program's file, a folder the install puts files in, and an
    // empty folder that it would create if it were missing.
    fs::create_directories(top / "bin");
    std::ofstream(top / "bin" / "another-program") << "#!/bin/sh\n";
    fs::create_directories(top / "share" / "applications");
    fs::create_directories(top / "share" / "man");
    fs::remove(log);
    const std::set<std::string> before = treeOf(folder);

    const std::string install = (staged ? "DESTDIR='" + root.string() + "' " : std::string()) +
                                "'" QUORVANE_CMAKE "' --install '" QUORVANE_BUILD_DIR
                                "' --strip --prefix '" +
                                (staged ? std::string("/usr") : top.string()) + "'";
    ASSERT_TRUE(run(install, log)) << readFileBytes(log);
    ASSERT_TRUE(run(install, log)) << "the update: " << readFileBytes(log);
    for (const char* program : {"bin/quorvane", "libexec/quorvane/quorvane-config"}) {
        ASSERT_TRUE(fs::exists(top / program)) << program;
        EXPECT_FALSE(hasSymbolTable((top / program).string(), log)) << program << " unstripped";
    }

    ASSERT_TRUE(run("'" QUORVANE_SOURCE_DIR "/scripts/uninstall.sh' '" QUORVANE_BUILD_DIR "'", log))
        << readFileBytes(log);
    fs::remove(log);
    EXPECT_EQ(treeOf(folder), before);
}

const InstallCase installCases[] = {{"UnderAPrefix", false}, {"StagedWithDestdir", true}};

INSTANTIATE_TEST_SUITE_P(Installs, InstallAndRemove, ::testing::ValuesIn(installCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
