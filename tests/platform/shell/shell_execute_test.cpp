// SPDX-License-Identifier: MIT
// ShellExecuteA: the opener gets the address as its one argument, never through a shell, says
// nothing on the caller's terminal and is reaped as soon as it ends; a missing opener or an
// unsupported call is an error result and nothing else.
#include "platform/shell/shellapi.h"
#include "support/file_bytes.h"
#include "support/process_children.h"
#include "support/recording_opener.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {
// ShellExecuteA returns a number dressed as a handle; as an integer it can be compared with the
// error limit and the SE_ERR codes.
std::intptr_t resultOf(HINSTANCE result) {
    return reinterpret_cast<std::intptr_t>(result);
}

// Gives each test its own folder and puts PATH back afterwards. The recording opener is installed
// only on request, because the missing-opener test needs the folder without one.
class ShellExecuteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        savedPath_ = path != nullptr ? path : "";
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    void installRecordingOpener() { opener.emplace(folder_); }
    // Reads through the optional, so installRecordingOpener must have run first.
    std::string record() const { return opener->waitForRecord(); }

    TempFolder temp{"quorvane-shell"};
    // Members are built in order of declaration, so temp must stay above this one. The opener is
    // declared last and is therefore destroyed while the folder still exists.
    const std::string folder_ = temp.path();
    std::string savedPath_;
    std::optional<RecordingOpener> opener;
};

TEST_F(ShellExecuteTest, AddressIsTheOpenersOneArgumentUnreadByAShell) {
    installRecordingOpener();
    // A shell would split this at the spaces and the semicolon and run both substitutions; passed
    // as one argument, it arrives byte for byte.
    const std::string address = "mailto:?subject=a b;touch pwned $(touch pwned2) `touch pwned3`";
    EXPECT_GT(
        resultOf(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
        shellExecuteErrorLimit);
    // The record is the number of arguments, then the argument itself on a line of its own.
    EXPECT_EQ(record(), "1\n" + address + "\n");
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + name)) << name;
    }
}

// The test's own output and errors go to a file while the opener runs, as a terminal would
// show them.
class CapturedOutput {
  public:
    // Swaps the descriptors themselves and not just the C++ streams, because a child process
    // inherits descriptors 1 and 2. Duplicates of the old ones are kept for the destructor.
    explicit CapturedOutput(const std::string& path)
        : file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)), savedOutput(dup(1)),
          savedErrors(dup(2)) {
        std::fflush(nullptr);
        dup2(file, 1);
        dup2(file, 2);
    }
    ~CapturedOutput() {
        // Text still buffered belongs to the captured span, so it is flushed into the file before
        // the descriptors are put back.
        std::fflush(nullptr);
        dup2(savedOutput, 1);
        dup2(savedErrors, 2);
        close(savedOutput);
        close(savedErrors);
        close(file);
    }
    // A copy would restore and close the same descriptors a second time.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

  private:
    int file;
    int savedOutput;
    int savedErrors;
};

TEST_F(ShellExecuteTest, TheOpenerSaysNothingOnTheTerminalAndIsReapedAsItEnds) {
    installRecordingOpener();
    const std::string terminal = folder_ + "/terminal";
    // The results are kept and checked after the capture ends, so a failure message reaches the
    // real output and not the captured file.
    std::intptr_t result = 0;
    std::string recorded;
    bool reaped = false;
    {
        const CapturedOutput captured(terminal);
        result = resultOf(
            ShellExecuteA(nullptr, "open", "file:///tmp", nullptr, nullptr, SW_SHOWNORMAL));
        recorded = record();
        // Waited for inside the capture, so that what the opener writes up to its end lands in the
        // file.
        reaped = waitForNoZombieChild();
    }
    EXPECT_GT(result, shellExecuteErrorLimit);
    EXPECT_EQ(recorded, "1\nfile:///tmp\n");
    EXPECT_TRUE(reaped) << "a zombie opener";
    EXPECT_EQ(readFileBytes(terminal).find(RecordingOpener::saysWord), std::string::npos)
        << readFileBytes(terminal);
}

TEST_F(ShellExecuteTest, MissingOpenerIsAnErrorAtOnce) {
    // PATH names only the test's folder, where no opener has been installed, so the search finds
    // none.
    setenv("PATH", folder_.c_str(), 1);
    EXPECT_EQ(
        resultOf(ShellExecuteA(nullptr, "open", "file:///tmp", nullptr, nullptr, SW_SHOWNORMAL)),
        SE_ERR_FNF);
}

struct UnsupportedCall {
    const char* name;
    const char* verb;
    const char* file;
    const char* parameters;
};

// GoogleTest finds this by overload and prints the case's name instead of the struct's bytes.
void PrintTo(const UnsupportedCall& call, std::ostream* out) {
    *out << call.name;
}

// ShellExecuteTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShellExecuteUnsupported : public ShellExecuteTest,
                                public ::testing::WithParamInterface<UnsupportedCall> {};

TEST_P(ShellExecuteUnsupported, StartsNothing) {
    // A working opener is in place, so a missing record means that the call was refused and not
    // that there was nothing to start.
    installRecordingOpener();
    EXPECT_EQ(resultOf(ShellExecuteA(nullptr, GetParam().verb, GetParam().file,
                                     GetParam().parameters, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // An absence cannot be waited for; the pause gives an opener started by mistake time to write
    // its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(opener->recordPath()));
}

const UnsupportedCall unsupportedCalls[] = {
    {"PrintVerb", "print", "file:///tmp/a", nullptr},
    {"NoFile", "open", nullptr, nullptr},
    {"EmptyFile", "open", "", nullptr},
    {"Parameters", "open", "file:///tmp/a", "--new-window"},
};

INSTANTIATE_TEST_SUITE_P(Calls, ShellExecuteUnsupported, ::testing::ValuesIn(unsupportedCalls),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
