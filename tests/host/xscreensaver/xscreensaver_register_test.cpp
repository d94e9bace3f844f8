// SPDX-License-Identifier: MIT
// Adding the saver to ~/.xscreensaver's programs: list: only the list's end changes, a second
// run changes nothing, an entry already there (even disabled) is respected, and the file is
// replaced whole with its permissions; a missing file is made from XScreenSaver's own list, and
// what is not a regular file is refused without being read.
#include "host/xscreensaver/xscreensaver_register.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the edit of the programs: list at two levels: xscreensaverAddProgram on a string in
// memory, then xscreensaverRegisterHack on real files in a temporary folder. The string tests
// compare the whole text after the edit, so a stray change anywhere fails them. The file tests add
// what only a file has: its mode, links, leftover temporaries, a missing file and kinds that must
// be refused. Both levels look for this one line, which ends in a literal \n, the list's entry
// separator, and then a real newline that closes the list.
const std::string ourLine = "  GL: \"Quorvane\" quorvane --root\t\t\t    \\n\n";

// The head and tail of a file as XScreenSaver 6 writes it, around the programs: list.
const std::string sampleHead =
    "# XScreenSaver Preferences File\n"
    "# Written by xscreensaver-settings 6.06 for root on Sun Dec 20 03:00:00 2026.\n"
    "# https://www.jwz.org/xscreensaver/man.html\n"
    "\n"
    "timeout:\t0:10:00\n"
    "grabDesktopImages:  False\n"
    "imageDirectory:\t/usr/share/backgrounds\n"
    "textProgram:\tfortune\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix --root --solid\t\t\t      \\\n"
    "\t\t\t\t  --segments 100\t\t\t    \\n\\\n";
// Kept apart from the head because it is the one existing line the edit has to change: as the last
// entry it has no continuation backslash yet.
const std::string sampleLast = "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n";
const std::string sampleTail = "\n\n"
                               "pointerHysteresis:\t10\n"
                               "authWarningSlack:\t20\n";

TEST(ProgramsList, OurEntryEndsTheListAndNothingElseChanges) {
    std::string text = sampleHead + sampleLast + sampleTail;
    ASSERT_EQ(xscreensaverAddProgram(text), ProgramsEdit::Added);
    // Drops the real newline and puts a backslash and a newline in its place. The line then ends
    // in the literal \n, a backslash and the newline, which carries the list on to our entry;
    // without that backslash our line would fall outside the value.
    std::string lastWithContinuation = sampleLast.substr(0, sampleLast.size() - 1) + "\\\n";
    EXPECT_EQ(text, sampleHead + lastWithContinuation + ourLine + sampleTail);
}

// The second call has to recognise the very line the first one wrote, whatever its padding.
TEST(ProgramsList, TwiceIsOnce) {
    std::string text = sampleHead + sampleLast + sampleTail;
    ASSERT_EQ(xscreensaverAddProgram(text), ProgramsEdit::Added);
    std::string once = text;
    EXPECT_EQ(xscreensaverAddProgram(text), ProgramsEdit::AlreadyListed);
    EXPECT_EQ(text, once);
}

// A text before the edit and the exact text expected after it.
struct ListShape {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const ListShape& shape, std::ostream* out) {
    *out << shape.name;
}

class ListShapes : public ::testing::TestWithParam<ListShape> {};

TEST_P(ListShapes, GetOurEntryAtTheEnd) {
    std::string text = GetParam().before;
    ASSERT_EQ(xscreensaverAddProgram(text), ProgramsEdit::Added);
    EXPECT_EQ(text, GetParam().after);
}

// What is added to the old end depends on what is there. A lone maze --root gets both the
// separator and the continuation, an empty list only the continuation, and an entry that already
// has its separator only the continuation. Blanks after a separator are dropped, since a backslash
// continues a line only as its last character. The last case has quorvane-old, xquorvane and a
// display name "quorvane", none of which is our command, so the entry is still added.
INSTANTIATE_TEST_SUITE_P(
    Files, ListShapes,
    ::testing::Values(
        ListShape{"OneEntryWithoutSeparator", "a: 1\nprograms: maze --root\nb: 2\n",
                  "a: 1\nprograms: maze --root\\n\\\n" + ourLine + "b: 2\n"},
        ListShape{"EmptyList", "programs:\nb: 2\n", "programs:\\\n" + ourLine + "b: 2\n"},
        ListShape{"LastLineOfTheFileWithoutNewline", "programs: \\\n  maze --root \\n",
                  "programs: \\\n  maze --root \\n\\\n" + ourLine},
        ListShape{"TrailingBlanksAfterTheSeparator", "programs: \\\n  maze --root \\n   \nx: 1\n",
                  "programs: \\\n  maze --root \\n\\\n" + ourLine + "x: 1\n"},
        ListShape{"OtherProgramsWithSimilarNames",
                  "programs: \\\n  quorvane-old --root \\n\\\n  \"quorvane\" xquorvane\\n\n",
                  "programs: \\\n  quorvane-old --root \\n\\\n  \"quorvane\" xquorvane\\n\\\n" +
                      ourLine}),
    [](const ::testing::TestParamInfo<ListShape>& shape) { return std::string(shape.param.name); });

struct ListedEntry {
    const char* name;
    const char* text;
};

void PrintTo(const ListedEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class ListedAlready : public ::testing::TestWithParam<ListedEntry> {};

TEST_P(ListedAlready, LeavesTheTextAsItIs) {
    std::string text = GetParam().text;
    std::string before = text;
    EXPECT_EQ(xscreensaverAddProgram(text), ProgramsEdit::AlreadyListed);
    EXPECT_EQ(text, before);
}

// The command decides, not the display name or the options: a leading dash (disabled), another
// title, a full path, extra options or a bare word without a separator each count as listed.
// Adding a second entry to the disabled one would undo the user's choice.
INSTANTIATE_TEST_SUITE_P(
    Entries, ListedAlready,
    ::testing::Values(
        ListedEntry{"Ours", "programs: \\\n  GL: \"Quorvane\" quorvane --root \\n\n"},
        ListedEntry{"Disabled",
                    "programs: \\\n  maze -root \\n\\\n- GL: \t\tquorvane -root \\n\\\n  qix\\n\n"},
        ListedEntry{"RenamedWithPathAndOptions",
                    "programs: \\\n  \"Mine\" /usr/libexec/xscreensaver/quorvane --root "
                    "--max-fps 30\\n\n"},
        ListedEntry{"Bare", "programs: quorvane\n"}),
    [](const ::testing::TestParamInfo<ListedEntry>& entry) {
        return std::string(entry.param.name);
    });

// The only programs: here stands behind a #, so it is a comment and not a list to extend.
TEST(ProgramsList, FileWithoutAListIsLeftAlone) {
    std::string text = "timeout: 0:10:00\n# programs: maze\nlock: False\n";
    std::string before = text;
    EXPECT_EQ(xscreensaverAddProgram(text), ProgramsEdit::NoProgramsList);
    EXPECT_EQ(text, before);
}

// The first programs: starts a line but continues textLiteral, whose line ends in a backslash. A
// plain search for the name at a line start would put our entry after "here"; the real list is the
// one below.
TEST(ProgramsList, AContinuedValueThatMentionsProgramsIsNotTheList) {
    std::string text = "textLiteral: a \\\nprograms: here\nprograms: maze\\n\n";
    ASSERT_EQ(xscreensaverAddProgram(text), ProgramsEdit::Added);
    EXPECT_EQ(text, "textLiteral: a \\\nprograms: here\nprograms: maze\\n\\\n" + ourLine);
}

// The shape of XScreenSaver's app-defaults file around its list: other resources with their
// "*", comments, and the list itself.
const std::string appDefaults = "! XScreenSaver\n"
                                "*timeout:\t\t0:10:00\n"
                                "*grabDesktopImages:\tFalse\n"
                                "*programs:\t\t\t\t\t\t\t\t      \\\n"
                                "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                                "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
                                "\n"
                                "!====\n"
                                "*hacks.maze.name:\tMaze\n";

// Gives each test an empty folder for the user's file and a second one for the system defaults.
// The user's file is not created here, so a test that writes nothing meets a missing file.
class RegisterFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder + "/.xscreensaver";
        std::ofstream(defaults) << appDefaults;
    }
    std::string read(const std::string& file) const { return readFileBytes(file); }
    int entries() const {
        int count = 0;
        DIR* dir = opendir(folder.c_str());
        // Counts names other than "." and "..": a name counts if it does not start with a dot or
        // is longer than two characters. So .xscreensaver alone gives 1, and a temporary left
        // beside it, even a hidden one, would give 2.
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2;
        closedir(dir);
        return count;
    }
    TempFolder temp{"quorvane-register"};
    const std::string folder = temp.path();
    std::string path;
    // A separate folder, so that the defaults file does not add to entries().
    TempFolder system{"quorvane-app-defaults"};
    const std::string defaults = system.path() + "/XScreenSaver";
    std::string message;
};

TEST_F(RegisterFile, EditsTheFileKeepingItsModeAndLeavesNoTemporary) {
    std::ofstream(path) << sampleHead + sampleLast + sampleTail;
    // Set explicitly, so the check below does not depend on the umask the file was created under;
    // a replacement file has to take this mode over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    std::string once = read(path);
    EXPECT_NE(once.find(ourLine), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1);

    EXPECT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    EXPECT_NE(message.find("already"), std::string::npos) << message;
    EXPECT_EQ(read(path), once);
}

// Replacing the file by renaming over the path would turn the link into a regular file and leave
// the real one stale, so both are checked: lstat for the link itself, and the target's text for
// the entry.
TEST_F(RegisterFile, ASymbolicLinkStaysOneAndItsTargetIsEdited) {
    std::string real = folder + "/dotfiles-xscreensaver";
    std::ofstream(real) << sampleHead + sampleLast + sampleTail;
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    EXPECT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(read(real).find(ourLine), std::string::npos);
}

// The defaults do hold a list here, yet it must not be brought in: they serve a missing file, not
// one that exists without a list.
TEST_F(RegisterFile, FileWithoutAListFailsWithAMessageAndWritesNothing) {
    std::ofstream(path) << "timeout: 0:10:00\n";
    EXPECT_NE(xscreensaverRegisterHack(path, message, defaults), 0);
    EXPECT_NE(message.find("programs:"), std::string::npos) << message;
    EXPECT_EQ(read(path), "timeout: 0:10:00\n");
    EXPECT_EQ(entries(), 1);
}

// What a fresh account meets: no ~/.xscreensaver. The new file holds XScreenSaver's own list,
// as its app-defaults spell it, with our entry at its end, and no other setting.
TEST_F(RegisterFile, MissingFileIsWrittenFromTheSystemList) {
    EXPECT_EQ(xscreensaverRegisterHack(path, message, defaults), 0) << message;
    const std::string written = read(path);
    // The app-defaults list with two differences: the "*" before programs: is gone, and its last
    // entry has gained the continuation backslash that leads to our line.
    const std::string list = "programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" +
                             ourLine;
    EXPECT_NE(written.find(list), std::string::npos) << written;
    std::string resources;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
        // Collects the names of the resources written. Comments start with #, and the list's
        // continued lines with a tab, a dash or a space, so these are passed over even if they
        // hold a colon, as "- GL:" does. The result "programs;" shows that timeout and the other
        // defaults were not copied.
        if (!line.empty() && line[0] != '#' && line.find(':') != std::string::npos &&
            line[0] != '\t' && line[0] != '-' && line[0] != ' ')
            resources += line.substr(0, line.find(':')) + ";";
    }
    EXPECT_EQ(resources, "programs;") << written;
    EXPECT_EQ(entries(), 1);

    std::string again;
    // The file exists now, so this run takes the path of an ordinary edit, finds the entry and
    // leaves the text alone.
    EXPECT_EQ(xscreensaverRegisterHack(path, again, defaults), 0) << again;
    EXPECT_EQ(read(path), written);
}

TEST_F(RegisterFile, MissingFileWithoutSystemDefaultsFailsAndWritesNothing) {
    EXPECT_NE(xscreensaverRegisterHack(path, message, folder + "/no-such-defaults"), 0);
    EXPECT_NE(message.find("XScreenSaver"), std::string::npos) << message;
    // Not even an empty file may stay behind, as a later run would find it and no longer see a
    // missing one.
    EXPECT_EQ(entries(), 0);
}

// A dangling link looks like a missing file to a call that follows links, but writing the system
// list there would replace or fill a link the user made. One entry at the end means that neither a
// target nor a temporary was created.
TEST_F(RegisterFile, ADanglingLinkIsNotReplaced) {
    ASSERT_EQ(symlink((folder + "/gone").c_str(), path.c_str()), 0);
    EXPECT_NE(xscreensaverRegisterHack(path, message, defaults), 0);
    EXPECT_NE(message.find("link to a missing file"), std::string::npos) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(entries(), 1);
}

// What is not a regular file of a sensible size is refused at once, with one line, unread.
struct Unreadable {
    const char* name;
    // Creates the odd file at the given path and returns whether that worked, so a failed setup
    // stops the test before the call under test.
    std::function<bool(const std::string& path)> make;
    const char* why; // what the line says
};

void PrintTo(const Unreadable& kind, std::ostream* out) {
    *out << kind.name;
}

class RefusedFiles : public RegisterFile, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(RefusedFiles, FailWithOneLineAndStayAsTheyAre) {
    ASSERT_TRUE(GetParam().make(path));
    struct stat before {};
    // Uses lstat, so that for the link to /dev/zero it is the link that is compared and not the
    // device.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    // Hang detection only: a reader stuck on the FIFO or the device ends the test process.
    alarm(20);
    EXPECT_EQ(xscreensaverRegisterHack(path, message, defaults), 1);
    // Cancels the alarm; left pending, it would kill the process during a later test.
    alarm(0);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // The same inode means the file was not swapped for a new one, and the same modification time
    // that it was not written in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(entries(), 1);
}

// Two kinds would hang a careless reader: opening a FIFO for reading waits for a writer, and
// /dev/zero never reaches an end. The huge file starts with a valid list, so only its size can be
// the reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedFiles,
    ::testing::Values(
        Unreadable{"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
                   "not a regular file"},
        Unreadable{"LinkToDevZero",
                   [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
                   "not a regular file"},
        Unreadable{"Folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; },
                   "not a regular file"},
        Unreadable{"HugeFile",
                   [](const std::string& path) {
                       std::ofstream(path) << "programs: maze\\n\n";
                       // Extends the file to 4 * 1048576 + 1 = 4194305 bytes, one over the limit,
                       // without writing them out. The file has to exist already, which the line
                       // above sees to.
                       return truncate(path.c_str(), (4 << 20) + 1) == 0;
                   },
                   "4 MiB"}),
    [](const ::testing::TestParamInfo<Unreadable>& kind) { return std::string(kind.param.name); });

} // namespace
