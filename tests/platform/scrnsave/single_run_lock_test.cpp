// SPDX-License-Identifier: MIT
// One saver at a time on a display: the second run of a user finds the lock held, whatever its
// runtime folder (unset, missing, read-only); the lock makes no file; a name held by another
// user's process, or by one that does not answer, is never taken for a run of ours and is said.
#include <gtest/gtest.h>

#include "platform/scrnsave/single_run_lock.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <stddef.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A display of each test's own: the tests run at once, in processes of the same user.
const std::string kDisplay = "/run/user/test/wayland-" + std::to_string(getpid());
// The other-user test expects this number in the failure text ("user id 65534"), so the two change
// together.
constexpr uid_t kOtherUser = 65534;

// Sets or removes XDG_RUNTIME_DIR for the test's life.
class RuntimeFolder {
  public:
    // The old value is copied into a string before the variable is changed, because setenv and
    // unsetenv may invalidate the pointer getenv gave.
    explicit RuntimeFolder(std::optional<std::string> value) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            saved = old;
        // No value removes the variable, which is a different case from setting it to a path that
        // does not exist.
        if (value)
            setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeFolder() {
        if (saved)
            setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

  private:
    // Empty when the variable was not set on entry, so the destructor removes it instead of
    // leaving an empty one.
    std::optional<std::string> saved;
};

// Counts what the folder holds besides "." and "..". A folder that cannot be opened gives -1, so
// it cannot pass for an empty one where a test expects 0.
int entriesIn(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ++count;
    }
    closedir(directory);
    return count;
}

// A child that binds the lock's name as another program would, as user, listening or not, and
// stays until it is killed.
class Squatter {
  public:
    // Returns once the child has bound the name or has failed, so a test needs no sleep: the child
    // writes one byte down a pipe after its bind (and listen), and the parent blocks until that
    // byte or the end of the pipe.
    Squatter(uid_t user, bool listens) {
        // The name of this test's user, as a squatter would make it.
        const std::string name = "quorvane/" + std::to_string(getuid()) + "/" + kDisplay;
        int ready[2];
        if (pipe(ready) != 0)
            return;
        child = fork();
        if (child == 0) {
            close(ready[0]);
            // The change of user comes before the socket is made, so bind and listen are done as
            // that user. The name was built before the fork and still carries the test user's id.
            if (user != getuid() && setresuid(user, user, user) != 0)
                _exit(1);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The first byte of sun_path stays zero, which puts the name in Linux's abstract
            // namespace: no file appears, and the name goes when the socket is closed.
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            // An abstract name is every byte up to this length, so it is counted exactly; padding
            // zeros would make another name. For user 1000 and process 4242 the name has 41 bytes
            // and the length is 2 + 1 + 41 = 44.
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
                (listens && listen(fd, 1) != 0))
                _exit(1);
            const char byte = 'R';
            if (write(ready[1], &byte, 1) != 1)
                _exit(1);
            // The open socket is what keeps the name taken, so the child must not exit; pause
            // returns after a handled signal, hence the loop.
            for (;;)
                pause();
        }
        // The parent drops its own write end first. Otherwise a child that exits without writing
        // would leave the read below waiting for ever instead of returning 0.
        close(ready[1]);
        char byte = 0;
        bound = child > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~Squatter() {
        // The test for a positive id matters: child stays -1 when the pipe or the fork fails, and
        // kill(-1, SIGKILL) would go to every process the user may signal.
        if (child > 0) {
            kill(child, SIGKILL);
            // Waiting for the child's end means its socket is closed, so the next test in this
            // process finds the name free.
            waitpid(child, nullptr, 0);
        }
    }
    bool holds() const { return bound; }

  private:
    pid_t child = -1;
    bool bound = false;
};

struct FolderCase {
    const char* name;
    enum { set, unset, missing, readOnly } kind;
};

class SingleRunLockFolders : public ::testing::TestWithParam<FolderCase> {};

// The locks here all live in one process, so the second must find the first even without a process
// boundary between them.
TEST_P(SingleRunLockFolders, ASecondRunFindsItHeldAndNoFileIsMade) {
    char folderTemplate[] = "/tmp/quorvane-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    // The "Set" and "ReadOnly" cases keep this value; the other two replace it below.
    std::optional<std::string> runtime = folder;
    if (GetParam().kind == FolderCase::unset)
        runtime.reset();
    else if (GetParam().kind == FolderCase::missing)
        runtime = folder + "/missing";
    else if (GetParam().kind == FolderCase::readOnly)
        chmod(folder.c_str(), 0500);
    // Set before the first lock is made, so every lock of the test is constructed under the case's
    // environment.
    const RuntimeFolder environment(runtime);
    {
        const SingleRunLock first(kDisplay);
        EXPECT_EQ(first.failure(), "");
        EXPECT_FALSE(first.heldElsewhere());
        const SingleRunLock second(kDisplay);
        EXPECT_EQ(second.failure(), "");
        EXPECT_TRUE(second.heldElsewhere());
        // A suffix on the display's name makes a separate lock, so runs on two outputs do not
        // exclude each other.
        const SingleRunLock otherOutput(std::string(kDisplay) + "@HEADLESS-2");
        EXPECT_FALSE(otherOutput.heldElsewhere());
        // Checked while the locks are alive. In the "Missing" case this is the parent folder, so
        // creating "missing" would count as an entry too.
        EXPECT_EQ(entriesIn(folder), 0);
    }
    // The locks above ended with their scope, so the name must be free again.
    const SingleRunLock afterTheFirst(kDisplay);
    EXPECT_FALSE(afterTheFirst.heldElsewhere());
    chmod(folder.c_str(), 0700);
    rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Runtime, SingleRunLockFolders,
                         ::testing::Values(FolderCase{"Set", FolderCase::set},
                                           FolderCase{"Unset", FolderCase::unset},
                                           FolderCase{"Missing", FolderCase::missing},
                                           FolderCase{"ReadOnly", FolderCase::readOnly}),
                         [](const ::testing::TestParamInfo<FolderCase>& param) {
                             return std::string(param.param.name);
                         });

// The holder listens but never accepts or replies, so the lock has to recognise it without a word
// from its program.
TEST(SingleRunLock, AnotherProcessOfTheUserHoldsIt) {
    const Squatter holder(getuid(), true);
    ASSERT_TRUE(holder.holds());
    const SingleRunLock lock(kDisplay);
    EXPECT_TRUE(lock.heldElsewhere());
    EXPECT_EQ(lock.failure(), "");
}

TEST(SingleRunLock, ADisplayNameOfAnyLengthLocks) {
    // At 10001 bytes the name is far beyond what sun_path holds (108 bytes on Linux).
    const std::string name = "/" + std::string(10000, 'w');
    const SingleRunLock first(name);
    EXPECT_EQ(first.failure(), "");
    const SingleRunLock second(name);
    EXPECT_TRUE(second.heldElsewhere());
    // Differs from the first name only in an added last byte, so a lock that merely cut long names
    // short would wrongly find this one held.
    const SingleRunLock other(name + "x");
    EXPECT_FALSE(other.heldElsewhere());
}

TEST(SingleRunLock, ANameHeldByAnotherUserIsSaidNeverTakenForOurs) {
    if (getuid() != 0)
        GTEST_SKIP() << "running a process as another user needs root";
    const Squatter other(kOtherUser, true);
    ASSERT_TRUE(other.holds());
    const SingleRunLock lock(kDisplay);
    EXPECT_FALSE(lock.heldElsewhere()) << lock.failure();
    EXPECT_NE(lock.failure().find("another user's process (user id 65534)"), std::string::npos)
        << lock.failure();
}

// The name is bound but nobody listens, so connections to it are refused. The lock must report
// that as a failure and not as a running saver.
TEST(SingleRunLock, ANameHeldByAProcessThatDoesNotAnswerIsSaid) {
    const Squatter silent(getuid(), false);
    ASSERT_TRUE(silent.holds());
    const SingleRunLock lock(kDisplay);
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_NE(lock.failure().find("does not answer"), std::string::npos) << lock.failure();
}

} // namespace
