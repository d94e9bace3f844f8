// SPDX-License-Identifier: MIT
// The --screenshot file in the test's own folder: the picture it holds, the mode it gets, a
// link followed, what is not a regular file refused and left as it was, a file size limit that
// fails the write with the old file whole, and the one line that tells a failure, with control
// characters escaped.
#include <gtest/gtest.h>

#include "host/desktop/picture_file.h"
#include "host/png/screenshot_file.h"
#include "support/file_bytes.h"
#include "support/in_child.h"
#include "support/temp_folder.h"

#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs screenshotWrite on real paths in a temporary folder and checks both the returned text and
// what is left on disk. The tests reach it through write, which hands over one small known frame;
// an empty return counts as success, and oneLine judges the failures. Good files are read back
// with pictureLoadFile, and folderEntries shows whether an extra file stays beside the target. At
// 5 by 3, swapped sides would show, and the largest bytes, 160 and 200, fit without wrapping.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// A frame as OpenGL reads it back: rows from the bottom, every pixel coloured by its place.
std::vector<std::uint8_t> testFrame() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(40 * x),
                                     static_cast<std::uint8_t>(100 * y), 7, 255});
    return rgba;
}

std::string write(const std::string& path) {
    return screenshotWrite(path, kWidth, kHeight, testFrame());
}

// A set, so readdir's order does not matter to the comparisons. Hidden names count too, so a
// leftover temporary file would show; a folder that cannot be opened gives an empty set.
std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(listing);
    return names;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An empty message is false, so this also proves that a failure was reported. The bytes are read
// as unsigned because a UTF-8 byte such as 0xC3 would be negative in a signed char and pass for a
// control character.
bool oneLine(const std::string& message) {
    if (message.empty())
        return false;
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

class ScreenshotFileTest : public testing::Test {
  protected:
    TempFolder temp{"quorvane-screenshot"};
    // Declared after temp, because members are initialised in order and this one needs temp's
    // path.
    const std::string folder = temp.path();
};

TEST_F(ScreenshotFileTest, HoldsTheFrameTopRowFirstAndReplacesTheOldFile) {
    const std::string shot = folder + "/shot.png";
    writeText(shot, "an older screenshot");
    ASSERT_EQ(write(shot), "");
    RgbPicture picture;
    ASSERT_TRUE(pictureLoadFile(shot, picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
            EXPECT_EQ(picture.rgb[at], 40 * x);
            // The frame's rows start at the bottom and the picture's at the top: picture row 0
            // must hold 100 * 2 = 200, the green of frame row 2.
            EXPECT_EQ(picture.rgb[at + 1], 100 * (kHeight - 1 - y));
            EXPECT_EQ(picture.rgb[at + 2], 7);
        }
    }
    EXPECT_EQ(folderEntries(folder), std::set<std::string>{"shot.png"});
}

TEST_F(ScreenshotFileTest, ModeIsWhatTheUmaskGives) {
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    // The file of one round is still there in the next, so the second case also shows that 0600
    // comes from the umask and not from the replaced file's 0644.
    for (const auto& each : cases) {
        const std::string shot = folder + "/mode.png";
        const mode_t old = umask(each.umask);
        const std::string failure = write(shot);
        // Put back before the first assertion: the umask belongs to the whole process, and a
        // failed ASSERT_EQ returns at once.
        umask(old);
        ASSERT_EQ(failure, "");
        struct stat status {};
        ASSERT_EQ(stat(shot.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, each.mode) << "umask " << std::oct << each.umask;
    }
}

TEST_F(ScreenshotFileTest, LinkIsFollowedToTheFileItNames) {
    const std::string real = folder + "/real.png";
    const std::string link = folder + "/link.png";
    writeText(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(write(link), "");
    struct stat status {};
    // lstat looks at the link itself; stat would follow it and could not tell a kept link from one
    // replaced by a regular file.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    RgbPicture picture;
    EXPECT_TRUE(pictureLoadFile(real, picture));
    EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"link.png", "real.png"}));
}

TEST_F(ScreenshotFileTest, WhatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        int (*make)(const std::string&);
        bool (*isStill)(mode_t);
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600); },
         [](mode_t m) { return S_ISFIFO(m); }},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); },
         [](mode_t m) { return S_ISDIR(m); }},
        {"link-to-fifo",
         [](const std::string& p) {
             const std::string fifo = p + ".fifo";
             return mkfifo(fifo.c_str(), 0600) == 0 ? symlink(fifo.c_str(), p.c_str()) : -1;
         },
         [](mode_t m) { return S_ISLNK(m); }},
    };
    for (const Case& each : cases) {
        const std::string target = folder + "/" + each.name;
        ASSERT_EQ(each.make(target), 0) << each.name;
        // Taken after make, since link-to-fifo adds two names and earlier rounds leave theirs in
        // the folder.
        const std::set<std::string> before = folderEntries(folder);
        // Nothing reads the FIFO, so a plain blocking open for writing would hang here instead of
        // returning a failure.
        const std::string failure = write(target);
        EXPECT_TRUE(oneLine(failure)) << each.name << ": " << failure;
        EXPECT_NE(failure.find("\"" + target + "\""), std::string::npos) << failure;
        struct stat status {};
        ASSERT_EQ(lstat(target.c_str(), &status), 0) << each.name;
        EXPECT_TRUE(each.isStill(status.st_mode)) << each.name;
        EXPECT_EQ(folderEntries(folder), before) << each.name;
    }
}

TEST_F(ScreenshotFileTest, FailureIsOneLineWithControlCharactersEscaped) {
    const std::string strange = folder + "/no\nsuch\x1b[2J\x7f folder/shot.png";
    const std::string failure = write(strange);
    EXPECT_TRUE(oneLine(failure)) << failure;
    // A doubled backslash stands for one, so the newline must come out as two visible characters
    // and the escape byte as four.
    EXPECT_NE(failure.find("/no\\nsuch\\x1b[2J\\x7f folder/shot.png\""), std::string::npos)
        << failure;
}

TEST_F(ScreenshotFileTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldFileWhole) {
    const std::string shot = folder + "/shot.png";
    writeText(shot, "an older screenshot, whole");
    ChildOutcome written = runInChild([&shot] {
        // SIGXFSZ is left as it is: the program itself must not die of it.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Less than the smallest PNG needs: the signature and the IHDR chunk alone take 8 + 25 =
        // 33 bytes. A child sets it because the limit holds for the whole process.
        limit.rlim_cur = 32;
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string failure = write(shot);
        return failure.find("\"" + shot + "\": File too large") != std::string::npos ? 0 : 1;
    });
    // False when a signal ended the child, as SIGXFSZ does by default.
    ASSERT_TRUE(written.exited) << "the write ended the process";
    EXPECT_EQ(written.exitCode, 0) << "the failure names the file and the cause";
    EXPECT_EQ(readFileBytes(shot), "an older screenshot, whole");
    EXPECT_EQ(folderEntries(folder), std::set<std::string>{"shot.png"});
}

TEST_F(ScreenshotFileTest, NoFrameDrawnWritesNothing) {
    const std::string shot = folder + "/shot.png";
    writeText(shot, "old");
    const std::string failure = screenshotWrite(shot, 0, 0, {});
    EXPECT_TRUE(oneLine(failure)) << failure;
    EXPECT_EQ(readFileBytes(shot), "old");
}

} // namespace
