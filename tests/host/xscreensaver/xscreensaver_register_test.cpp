// SPDX-License-Identifier: MIT
// Adding the saver to ~/.xscreensaver's programs: list and taking it out again: the entry ends
// the list the daemon uses, registering then unregistering gives the file back byte for byte
// whatever its shape, a second run changes nothing, and the file is replaced whole with its
// permissions; a missing file is made from XScreenSaver's own list; what is not a regular file,
// a file its owner made read-only, another user's file and a file that would grow past the size
// that is read are refused with one line and left as they are.
#include "host/xscreensaver/xscreensaver_programs.h"
#include "host/xscreensaver/xscreensaver_register.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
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

// A file before and after registration: the addition is a backslash at the end of the list's
// last line and our line after it, so that unregistering gives back the file before.
struct FileShape {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const FileShape& shape, std::ostream* out) {
    *out << shape.name;
}

// Our line without its line end, for a list that ends the file without one.
const std::string ourLastLine = ourLine.substr(0, ourLine.size() - 1);
const std::string sampleLastContinued = sampleLast.substr(0, sampleLast.size() - 1) + "\\\n";

const FileShape fileShapes[] = {
    {"AsXScreenSaverWritesIt", sampleHead + sampleLast + sampleTail,
     sampleHead + sampleLastContinued + ourLine + sampleTail},
    {"OneEntryWithoutSeparator", "a: 1\nprograms: maze --root\nb: 2\n",
     "a: 1\nprograms: maze --root\\\n\\n" + ourLine + "b: 2\n"},
    {"EmptyList", "programs:\nb: 2\n", "programs:\\\n" + ourLine + "b: 2\n"},
    {"BlankList", "programs: \t \nb: 2\n", "programs: \t \\\n" + ourLine + "b: 2\n"},
    {"LastLineOfTheFileWithoutNewline", "programs: \\\n  maze --root \\n",
     "programs: \\\n  maze --root \\n\\\n" + ourLastLine},
    {"StrayBackslashEndsTheFile", "programs: \\\n  maze --root \\n\\",
     "programs: \\\n  maze --root \\n\\\\\n" + ourLastLine},
    {"TrailingBlanksAfterTheSeparator", "programs: \\\n  maze --root \\n   \nx: 1\n",
     "programs: \\\n  maze --root \\n   \\\n" + ourLine + "x: 1\n"},
    {"OtherProgramsWithSimilarNames",
     "programs: \\\n  quorvane-old --root \\n\\\n  \"quorvane\" xquorvane\\n\n",
     "programs: \\\n  quorvane-old --root \\n\\\n  \"quorvane\" xquorvane\\n\\\n" + ourLine},
    {"TwoListsTheDaemonUsesTheLast", "programs: maze\\n\ntimeout: 1\nprograms: qix\\n\n",
     "programs: maze\\n\ntimeout: 1\nprograms: qix\\n\\\n" + ourLine},
    {"QualifiedListAfterTheBareOne", "programs: maze\\n\n*programs: qix\\n\n",
     "programs: maze\\n\\\n" + ourLine + "*programs: qix\\n\n"},
    {"NameInCapitals", "Programs: maze\\n\n", "Programs: maze\\n\\\n" + ourLine},
    {"CommentedListAfterTheList", "programs: maze\\n\n# programs: qix\\n\n",
     "programs: maze\\n\\\n" + ourLine + "# programs: qix\\n\n"},
    {"AContinuedValueThatMentionsProgramsIsNotAList",
     "textLiteral: a \\\nprograms: here\nprograms: maze\\n\n",
     "textLiteral: a \\\nprograms: here\nprograms: maze\\n\\\n" + ourLine},
    {"CrlfOnOtherLines", "timeout: 1\r\nprograms: maze\\n\nlock: False\r\n",
     "timeout: 1\r\nprograms: maze\\n\\\n" + ourLine + "lock: False\r\n"},
};

class FileShapes : public RegisterFile, public ::testing::WithParamInterface<FileShape> {};

TEST_P(FileShapes, RegisterThenUnregisterGivesTheFileBack) {
    std::ofstream(path) << GetParam().before;
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    EXPECT_EQ(read(path), GetParam().after);
    EXPECT_TRUE(xscreensaverListsProgram(read(path)));

    EXPECT_EQ(xscreensaverUnregisterHack(path, message), 0) << message;
    EXPECT_NE(message.find("removed"), std::string::npos) << message;
    EXPECT_EQ(read(path), GetParam().before);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1);

    EXPECT_EQ(xscreensaverUnregisterHack(path, message), 0) << message;
    EXPECT_NE(message.find("nothing to remove"), std::string::npos) << message;
    EXPECT_EQ(read(path), GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(Files, FileShapes, ::testing::ValuesIn(fileShapes),
                         [](const ::testing::TestParamInfo<FileShape>& shape) {
                             return std::string(shape.param.name);
                         });

// An entry in a list that a later one overrides is not run, so registering adds ours to the
// later one; unregistering takes out both, as it takes out every entry that runs the saver.
TEST_F(RegisterFile, OursInTheFirstOfTwoListsIsNotRunAndGoesWithOurLine) {
    std::ofstream(path) << "programs: quorvane\\n\nprograms: qix\\n\n";
    ASSERT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    EXPECT_EQ(read(path), "programs: quorvane\\n\nprograms: qix\\n\\\n" + ourLine);
    EXPECT_EQ(xscreensaverUnregisterHack(path, message), 0) << message;
    EXPECT_NE(message.find("removed 2 entries"), std::string::npos) << message;
    EXPECT_EQ(read(path), "programs: \nprograms: qix\\n\n");
}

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

TEST_F(RegisterFile, ASymbolicLinkStaysOneAndItsTargetIsEdited) {
    std::string real = folder + "/dotfiles-xscreensaver";
    std::ofstream(real) << sampleHead + sampleLast + sampleTail;
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    EXPECT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(read(real).find(ourLine), std::string::npos);

    EXPECT_EQ(xscreensaverUnregisterHack(path, message), 0) << message;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read(real), sampleHead + sampleLast + sampleTail);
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

// The file registering wrote on a fresh account goes when the saver does, unless something else
// changed it meanwhile (the user's other entry here, or xscreensaver-settings) or it is a link.
TEST_F(RegisterFile, AFreshAccountsFileIsRemovedWhenNothingElseChangedIt) {
    ASSERT_EQ(xscreensaverRegisterHack(path, message, defaults), 0) << message;
    EXPECT_EQ(xscreensaverUnregisterHack(path, message, defaults), 0) << message;
    EXPECT_NE(message.find("removed " + path), std::string::npos) << message;
    EXPECT_EQ(entries(), 0);

    ASSERT_EQ(xscreensaverRegisterHack(path, message, defaults), 0) << message;
    const std::string changed = read(path) + "timeout:\t0:20:00\n";
    std::ofstream(path, std::ios::trunc) << changed;
    EXPECT_EQ(xscreensaverUnregisterHack(path, message, defaults), 0) << message;
    EXPECT_EQ(entries(), 1);
    std::string expected = changed;
    expected.erase(expected.find(ourLine) - 2, ourLine.size() + 1);
    EXPECT_EQ(read(path), expected);
}

TEST_F(RegisterFile, AFreshAccountsFileBehindALinkStays) {
    const std::string real = folder + "/dotfiles-xscreensaver";
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    ASSERT_EQ(xscreensaverRegisterHack(real, message, defaults), 0) << message;
    EXPECT_EQ(xscreensaverUnregisterHack(path, message, defaults), 0) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_FALSE(xscreensaverListsProgram(read(real)));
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

// A list the daemon would not read our line from: left as it is, and the line says why.
struct Unlisted {
    const char* name;
    std::string text;
    const char* why;
};

void PrintTo(const Unlisted& file, std::ostream* out) {
    *out << file.name;
}

class UnlistableFiles : public RegisterFile, public ::testing::WithParamInterface<Unlisted> {};

TEST_P(UnlistableFiles, AreLeftWithOneLine) {
    std::ofstream(path) << GetParam().text;
    EXPECT_EQ(xscreensaverRegisterHack(path, message, defaults), 1);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
    EXPECT_EQ(read(path), GetParam().text);
    EXPECT_EQ(entries(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnlistableFiles,
    ::testing::Values(Unlisted{"QualifiedListOnly", "*programs: \\\n  maze\\n\n", "*programs:"},
                      Unlisted{"CrlfLineEnds", "timeout: 1\r\nprograms: \\\r\n  maze\\n\r\n",
                               "CRLF"},
                      Unlisted{"NulBeforeTheList",
                               std::string("timeout: 1\nlock: ") + '\0' +
                                   "\nprograms: \\\n  maze\\n\n",
                               "NUL byte on line 2"},
                      Unlisted{"NulInTheList",
                               std::string("programs: \\\n  maze") + '\0' + "\\n\n",
                               "NUL byte on line 2"}),
    [](const ::testing::TestParamInfo<Unlisted>& file) { return std::string(file.param.name); });

// A file of several names is one file: replacing one name would leave the old text under the
// others, so both commands refuse it and leave every name as it was.
TEST_F(RegisterFile, AHardLinkedFileIsRefusedNotSplit) {
    const std::string registered = sampleHead + sampleLastContinued + ourLine + sampleTail;
    const std::string other = folder + "/preferences-backup";
    for (const std::string& text : {sampleHead + sampleLast + sampleTail, registered}) {
        std::ofstream(path) << text;
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        const bool listed = text == registered;
        EXPECT_EQ(listed ? xscreensaverUnregisterHack(path, message)
                         : xscreensaverRegisterHack(path, message, defaults),
                  1);
        EXPECT_NE(message.find("2 names (hard links)"), std::string::npos) << message;
        EXPECT_EQ(read(path), text);
        struct stat info {};
        ASSERT_EQ(stat(other.c_str(), &info), 0);
        EXPECT_EQ(info.st_nlink, 2u);
        EXPECT_EQ(read(other), text);
        unlink(other.c_str());
    }
}

// The size that is read is the size that may be written: a file that registration would grow
// past it is refused, so that the next run does not find it too large to read.
struct SizeCase {
    const char* name;
    std::function<size_t(size_t growth)> fileSize;
    int status;
};

void PrintTo(const SizeCase& size, std::ostream* out) {
    *out << size.name;
}

class SizeLimit : public RegisterFile, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLimit, HoldsForTheRegisteredFile) {
    const std::string list = "programs: maze\\n\n";
    std::string registered = list;
    ASSERT_EQ(xscreensaverAddProgram(registered), ProgramsEdit::Added);
    const size_t size = GetParam().fileSize(registered.size() - list.size());
    const std::string before = "#" + std::string(size - list.size() - 2, 'x') + "\n" + list;
    std::ofstream(path) << before;
    EXPECT_EQ(xscreensaverRegisterHack(path, message), GetParam().status) << message;
    if (GetParam().status != 0) {
        EXPECT_NE(message.find("4 MiB"), std::string::npos) << message;
        EXPECT_TRUE(read(path) == before);
        return;
    }
    EXPECT_EQ(read(path).size(), size_t{4} << 20);
    EXPECT_EQ(xscreensaverRegisterHack(path, message), 0) << message;
    EXPECT_NE(message.find("already"), std::string::npos) << message;
}

constexpr size_t limit = size_t{4} << 20;

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeLimit,
    ::testing::Values(SizeCase{"ResultAtTheLimit", [](size_t growth) { return limit - growth; }, 0},
                      SizeCase{"ResultOneByteOver",
                               [](size_t growth) { return limit - growth + 1; }, 1},
                      SizeCase{"FileOneByteUnderTheLimit", [](size_t) { return limit - 1; }, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& size) { return std::string(size.param.name); });

// What either command refuses at once, with one line, leaving the file as it is: what is not a
// regular file of a sensible size (unread), a file its owner made read-only, another user's.
struct Refusal {
    const char* name;
    // Puts at path what stands in for a file holding text; false when it cannot.
    std::function<bool(const std::string& path, const std::string& text)> make;
    const char* why; // what the line says
    bool needsRoot;  // to give a file to another user
};

void PrintTo(const Refusal& kind, std::ostream* out) {
    *out << kind.name;
}

enum class Command { Register, Unregister };

void PrintTo(Command command, std::ostream* out) {
    *out << (command == Command::Register ? "register" : "unregister");
}

// A user other than the one running the tests (nobody's usual id).
constexpr uid_t otherUser = 65534;

bool giveAway(const std::string& file) {
    return chown(file.c_str(), otherUser, otherUser) == 0;
}

const Refusal refusals[] = {
    {"Fifo",
     [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600) == 0; },
     "not a regular file", false},
    {"LinkToDevZero",
     [](const std::string& path, const std::string&) {
         return symlink("/dev/zero", path.c_str()) == 0;
     },
     "not a regular file", false},
    {"Folder",
     [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700) == 0; },
     "not a regular file", false},
    {"HugeFile",
     [](const std::string& path, const std::string& text) {
         std::ofstream(path) << text;
         return truncate(path.c_str(), (4 << 20) + 1) == 0;
     },
     "4 MiB", false},
    {"DanglingLink",
     [](const std::string& path, const std::string&) {
         return symlink((path + "-gone").c_str(), path.c_str()) == 0;
     },
     "link to a missing file", false},
    {"ReadOnlyForItsOwner",
     [](const std::string& path, const std::string& text) {
         std::ofstream(path) << text;
         return chmod(path.c_str(), 0444) == 0;
     },
     "read-only (mode 0444)", false},
    {"AnotherUsersFile",
     [](const std::string& path, const std::string& text) {
         std::ofstream(path) << text;
         return giveAway(path);
     },
     "belongs to", true},
    {"LinkToAnotherUsersFile",
     [](const std::string& path, const std::string& text) {
         const std::string real = path + "-theirs";
         std::ofstream(real) << text;
         return giveAway(real) && symlink(real.c_str(), path.c_str()) == 0;
     },
     "belongs to", true},
};

class RefusedFiles : public RegisterFile,
                     public ::testing::WithParamInterface<std::tuple<Refusal, Command>> {};

TEST_P(RefusedFiles, FailWithOneLineAndStayAsTheyAre) {
    const auto& [kind, command] = GetParam();
    if (kind.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root; CI runs the tests as root";
    // What the command would otherwise change: a file to register in, or a registered one.
    const std::string unregistered = sampleHead + sampleLast + sampleTail;
    const std::string registered = sampleHead + sampleLastContinued + ourLine + sampleTail;
    const std::string text = command == Command::Register ? unregistered : registered;
    ASSERT_TRUE(kind.make(path, text));
    struct stat before {};
    ASSERT_TRUE(stat(path.c_str(), &before) == 0 || lstat(path.c_str(), &before) == 0);
    const bool regular = S_ISREG(before.st_mode) && before.st_size < (4 << 20);
    const int files = entries();
    // Hang detection only: a reader stuck on the FIFO or the device ends the test process.
    alarm(20);
    const int status = command == Command::Register
                           ? xscreensaverRegisterHack(path, message, defaults)
                           : xscreensaverUnregisterHack(path, message);
    alarm(0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(kind.why), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    struct stat after {};
    ASSERT_TRUE(stat(path.c_str(), &after) == 0 || lstat(path.c_str(), &after) == 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (regular) {
        EXPECT_TRUE(read(path) == text);
    }
    EXPECT_EQ(entries(), files);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedFiles,
                         ::testing::Combine(::testing::ValuesIn(refusals),
                                            ::testing::Values(Command::Register,
                                                              Command::Unregister)),
                         [](const ::testing::TestParamInfo<std::tuple<Refusal, Command>>& kind) {
                             return std::string(std::get<0>(kind.param).name) +
                                    (std::get<1>(kind.param) == Command::Register ? "Register"
                                                                                  : "Unregister");
                         });

// A run as root with a user's HOME writes no file of root's into that user's folder.
TEST_F(RegisterFile, NoNewFileInAnotherUsersFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root; CI runs the tests as root";
    ASSERT_TRUE(giveAway(folder));
    EXPECT_EQ(xscreensaverRegisterHack(path, message, defaults), 1);
    EXPECT_NE(message.find("belongs to"), std::string::npos) << message;
    EXPECT_EQ(entries(), 0);
}

TEST_F(RegisterFile, UnregisterWithoutAFileIsNothingToDo) {
    EXPECT_EQ(xscreensaverUnregisterHack(path, message), 0);
    EXPECT_NE(message.find("nothing to remove"), std::string::npos) << message;
    EXPECT_EQ(entries(), 0);
}

// Unregistering a file whose entries running quorvane are not all ours: the user's go with ours,
// and the message says how many went.
struct Leftover {
    const char* name;
    std::string text;
    int status;
    const char* saying;
    std::string after;
};

void PrintTo(const Leftover& file, std::ostream* out) {
    *out << file.name;
}

class UnregisterLeftovers : public RegisterFile, public ::testing::WithParamInterface<Leftover> {};

TEST_P(UnregisterLeftovers, SayWhatStays) {
    std::ofstream(path) << GetParam().text;
    EXPECT_EQ(xscreensaverUnregisterHack(path, message), GetParam().status) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().saying), std::string::npos) << message;
    EXPECT_EQ(read(path), GetParam().after);
}

const std::string ownEntry = "programs: \\\n  \"Mine\" quorvane --root --seed 1\\n";

INSTANTIATE_TEST_SUITE_P(
    Files, UnregisterLeftovers,
    ::testing::Values(Leftover{"NoQuorvane", "programs: maze\\n\n", 0, "nothing to remove",
                               "programs: maze\\n\n"},
                      Leftover{"OwnEntryOnly", ownEntry + "\n", 0, "removed quorvane",
                               "programs: \n"},
                      Leftover{"OursAndAnOwnEntry", ownEntry + "\\\n" + ourLine, 0,
                               "removed 2 entries running quorvane", "programs: \n"}),
    [](const ::testing::TestParamInfo<Leftover>& file) { return std::string(file.param.name); });

} // namespace
