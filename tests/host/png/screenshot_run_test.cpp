// SPDX-License-Identifier: MIT
// The saver's --screenshot where it cannot be written, run end to end on the test's display: a
// full file system (a small tmpfs in a mount namespace of the test's own) keeps the old file
// whole, and a FIFO at the target ends the run at once. Each failure is one line on stderr and
// exit code 1.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>

namespace {

using std::chrono::seconds;

// Hang detection only: how long a test waits before it calls a run stuck.
constexpr std::chrono::milliseconds kEndLimit = seconds(20);
constexpr int kSkipped = 77;
// Far smaller than a screenshot of the test's display.
constexpr const char* kTmpfsOptions = "size=64k";

std::string oldScreenshot() {
    std::string bytes = "\x89PNG an older screenshot, whole\n";
    while (bytes.size() < 600)
        bytes += "line of the old file\n";
    return bytes;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string folderListing(const std::string& folder) {
    std::string listing;
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return "(cannot list)";
    while (dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            listing += name + "\n";
    }
    closedir(entries);
    return listing;
}

bool writeProcFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// In a fresh mount namespace (with a user namespace when not root): a private tmpfs at folder.
// Empty when mounted, otherwise why not.
std::string mountSmallTmpfs(const std::string& folder) {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    } else {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare(CLONE_NEWUSER | CLONE_NEWNS): ") + std::strerror(errno);
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user namespace's ids";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making the mounts private: ") + std::strerror(errno);
    if (mount("quorvane-test", folder.c_str(), "tmpfs", 0, kTmpfsOptions) != 0)
        return std::string("mount -t tmpfs: ") + std::strerror(errno);
    return {};
}

// Fills the file system that holds folder until not one more byte fits.
void fillUp(const std::string& folder) {
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    while (fd >= 0 && write(fd, "f", 1) > 0) {
    }
    if (fd >= 0)
        close(fd);
}

// What a run on the full tmpfs left, as its child process reports it into the test's folder.
struct FullDiskRun {
    std::string skipped; // why, when no tmpfs could be mounted
    std::string exitCode;
    std::string errorOutput;
    std::string screenshot;
    std::string listing;
};

FullDiskRun runOnAFullTmpfs(const std::string& outside) {
    const std::string mountPoint = outside + "/small";
    mkdir(mountPoint.c_str(), 0700);
    const pid_t child = fork();
    if (child == 0) {
        // Only the child's namespace sees the tmpfs; it copies out what the test looks at.
        const std::string why = mountSmallTmpfs(mountPoint);
        if (!why.empty()) {
            writeText(outside + "/skipped", why);
            _exit(kSkipped);
        }
        const std::string shot = mountPoint + "/shot.png";
        writeText(shot, oldScreenshot());
        fillUp(mountPoint);
        {
            // Mesa's shader cache goes by the user's home, which the mapped id 0 has not got.
            SaverProcess saver({"/s", "--frames", "1", "--screenshot", shot},
                               {{"XDG_CONFIG_HOME", outside},
                                {"XDG_CACHE_HOME", outside},
                                {"XSCREENSAVER_WINDOW", {}}});
            const bool ended = saver.waitForExit(kEndLimit);
            writeText(outside + "/exit", ended ? std::to_string(saver.exitCode()) : "running");
            writeText(outside + "/stderr", saver.errorOutput());
        }
        writeText(outside + "/shot", readFileBytes(shot));
        writeText(outside + "/listing", folderListing(mountPoint));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    FullDiskRun run;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped)
        run.skipped = readFileBytes(outside + "/skipped");
    run.exitCode = readFileBytes(outside + "/exit");
    run.errorOutput = readFileBytes(outside + "/stderr");
    run.screenshot = readFileBytes(outside + "/shot");
    run.listing = readFileBytes(outside + "/listing");
    return run;
}

// The lines of stderr but the notice that the grabs are held elsewhere: the test's display may
// be shared with other tests, whose full-screen runs can hold them for a moment.
int linesButTheGrabNotice(const std::string& text) {
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        lines += line.find("holds the keyboard or the pointer") == std::string::npos ? 1 : 0;
        start = end + 1;
    }
    return lines;
}

TEST(ScreenshotRunTest, FullFileSystemKeepsTheOldScreenshotWhole) {
    TempFolder temp{"quorvane-full-disk"};
    const FullDiskRun run = runOnAFullTmpfs(temp.path());
    if (!run.skipped.empty())
        GTEST_SKIP() << "no small tmpfs can be mounted here: " << run.skipped;
    ASSERT_EQ(run.exitCode, "1") << run.errorOutput;
    EXPECT_EQ(linesButTheGrabNotice(run.errorOutput), 1) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("shot.png"), std::string::npos) << run.errorOutput;
    EXPECT_EQ(run.screenshot, oldScreenshot());
    EXPECT_EQ(run.listing.find(".new-"), std::string::npos) << run.listing;
}

TEST(ScreenshotRunTest, FifoAtTheTargetEndsTheRunWithOneLine) {
    TempFolder temp{"quorvane-fifo-shot"};
    const std::string fifo = temp.path() + "/shot.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SaverProcess saver({"/s", "--frames", "1", "--screenshot", fifo},
                       {{"XDG_CONFIG_HOME", temp.path()}, {"XSCREENSAVER_WINDOW", {}}});
    ASSERT_TRUE(saver.waitForExit(kEndLimit)) << "the run did not end";
    EXPECT_EQ(saver.exitCode(), 1) << saver.errorOutput();
    EXPECT_EQ(linesButTheGrabNotice(saver.errorOutput()), 1) << saver.errorOutput();
    struct stat status {};
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
