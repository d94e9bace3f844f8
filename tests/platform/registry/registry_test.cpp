// SPDX-License-Identifier: MIT
// The registry calls over the store file: their results, the types and sizes they keep, the
// handles and access they check, and when the file is written.
#include "platform/registry/registry.h"

#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
// Drives the registry calls against a store file in a temporary config home and compares return
// codes, output buffers and the exact text of the file. Each test makes a TempConfigHome before
// its first registry call, then opens or creates keys, mostly the one key below, and works through
// the handles. Changes reach the file when the last handle closes, so a test closes what it holds
// before it looks for them there. The helpers create, open and set, and a guard lowers the
// process's file size limit to make a save fail.
constexpr const char* subKey = "Software\\Pellmarch\\ScreenSavers\\Quorvane";
// Fills outputs before a call, so that bytes the call left alone can be told from bytes it wrote.
constexpr DWORD sentinel = 0xdeadbeef;

// Uses EXPECT because the ASSERT macros need a function that returns void. The caller must close
// the handle: one left open holds back the write.
HKEY createKey(REGSAM access = KEY_READ | KEY_WRITE, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              access, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

// Hands the status back unchecked, since several tests expect the open to fail.
LSTATUS openKey(HKEY* key, REGSAM access = KEY_READ) {
    return RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, access, key);
}

// Lowers the limit on the size of files this process writes, and raises it back at the end.
// Writing past it then fails with EFBIG (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
  public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process. Only the soft limit changes: the hard one stays, so the destructor may raise the
    // soft one again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    // Undoes the steps in reverse: the limit goes up first, so the low limit is never in force
    // with the old handler back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // Limit and handler belong to the whole process, so a copy would restore them a second time,
    // at the wrong moment.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

void setDword(HKEY key, const char* name, DWORD number) {
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
}

TEST(Registry, OpeningAMissingStoreOrKeyFindsNothing) {
    TempConfigHome home;
    HKEY key = nullptr;
    EXPECT_EQ(openKey(&key), ERROR_FILE_NOT_FOUND);
    // Asking for write access does not make an open create the key; that is left to
    // RegCreateKeyExA.
    EXPECT_EQ(openKey(&key, KEY_WRITE), ERROR_FILE_NOT_FOUND);
    home.writeStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n");
    EXPECT_EQ(openKey(&key), ERROR_FILE_NOT_FOUND);
    // No failed open may have stored a handle, so the variable still holds its first value.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(home.readStore(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n");
}

TEST(Registry, CreatingMakesTheKeyAndSaysWhetherItWasThere) {
    TempConfigHome home;
    DWORD disposition = 0;
    HKEY key = createKey(KEY_WRITE, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_FALSE(home.readStore()) << "nothing is written before the close";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A key without values is still saved, as its header line alone.
    EXPECT_EQ(home.readStore(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n");
    // The first close wrote the key, so the same create now finds it and reports the other
    // disposition.
    key = createKey(KEY_WRITE, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(openKey(&key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(Registry, ValuesKeepTheirTypeAndBytes) {
    TempConfigHome home;
    struct Stored {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The cast wraps at 256, so the 300 bytes hold all byte values, and 0 to 43 twice.
    std::vector<BYTE> large(300);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<BYTE>(i);
    // The odd rows matter here: a REG_DWORD of one byte must come back as one byte, not four; a
    // type given as a bare number must survive; a name with a quote and a backslash must be read
    // back unchanged; and the empty name is a valid one.
    const Stored values[] = {
        {"dword", REG_DWORD, {1, 2, 3, 4}},
        {"short dword", REG_DWORD, {9}},
        {"binary", REG_BINARY, large},
        {"empty", REG_BINARY, {}},
        {"text", REG_SZ, {'h', 'i', 0}},
        {"expand", REG_EXPAND_SZ, {'%', 'x', '%', 0}},
        {"qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"quote\"and\\slash", REG_NONE, {0}},
        {"", REG_SZ, {'d', 0}},
    };
    HKEY key = createKey(KEY_WRITE);
    // The empty row passes size 0, for which data() may be null, and the set must still succeed.
    for (const Stored& v : values)
        EXPECT_EQ(RegSetValueExA(key, v.name, 0, v.type, v.data.data(),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(openKey(&key), ERROR_SUCCESS);
    for (const Stored& v : values) {
        // The size goes in as the buffer's capacity, 400, enough for the largest row of 300, and
        // comes out as the value's length. Only that many bytes are compared.
        std::vector<BYTE> data(400, 0xcc);
        DWORD type = sentinel;
        DWORD size = static_cast<DWORD>(data.size());
        ASSERT_EQ(RegQueryValueExA(key, v.name, nullptr, &type, data.data(), &size), ERROR_SUCCESS)
            << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(std::vector<BYTE>(data.begin(), data.begin() + size), v.data) << v.name;
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(Registry, AQueryTellsTheSizeAndLeavesASmallBufferAlone) {
    TempConfigHome home;
    home.writeStore("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
                    "\"long\"=hex:01,02,03,04,05,06,07,08\n\"short\"=hex:07,08\n");
    HKEY key = nullptr;
    ASSERT_EQ(openKey(&key), ERROR_SUCCESS);
    DWORD buffer = sentinel;
    DWORD size = 4;
    DWORD type = 0;
    EXPECT_EQ(
        RegQueryValueExA(key, "long", nullptr, &type, reinterpret_cast<BYTE*>(&buffer), &size),
        ERROR_MORE_DATA);
    // The size now tells what the value needs, 8, although 4 was passed in, so a caller can
    // allocate and ask again.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(buffer, sentinel);

    // The failed query changed the size to 8, so it must be set back to the buffer's real
    // capacity.
    size = 4;
    EXPECT_EQ(
        RegQueryValueExA(key, "short", nullptr, nullptr, reinterpret_cast<BYTE*>(&buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    // The bytes 07 08 read as 0x0807 on a little-endian machine, and the buffer as a whole becomes
    // 0xdead0807.
    EXPECT_EQ(buffer & 0xffff, 0x0807u);
    EXPECT_EQ(buffer >> 16, sentinel >> 16) << "only the value's bytes are written";

    // Without a data buffer the query only asks for the size, so it succeeds even with a size of 0
    // passed in.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "long", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(Registry, HandlesAndAccessAreChecked) {
    TempConfigHome home;
    // Puts the key into the store, so that the read-only open below finds it.
    RegCloseKey(createKey());
    HKEY reader = nullptr;
    ASSERT_EQ(openKey(&reader), ERROR_SUCCESS);
    DWORD number = 1;
    EXPECT_EQ(RegSetValueExA(reader, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    // A closed handle must be recognised as such: closing or querying it again gives an error
    // code.
    EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(reader, "x", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);

    HKEY writer = createKey(KEY_WRITE);
    // Access is checked before the name is looked up: "x" was never stored, yet the answer is not
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueExA(writer, "x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // The store is text read by lines, so a name with a line break is refused.
    EXPECT_EQ(
        RegSetValueExA(writer, "two\nlines", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
        ERROR_INVALID_PARAMETER);
    // The 1 is in the reserved parameter, which must be 0.
    EXPECT_EQ(RegSetValueExA(writer, "x", 1, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
              ERROR_INVALID_PARAMETER);
    // Null data is refused when the size says there are bytes to read.
    EXPECT_EQ(RegSetValueExA(writer, "x", 0, REG_DWORD, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
    // The predefined root can be closed without having been opened.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST(Registry, RefusesWhatItDoesNotImplement) {
    TempConfigHome home;
    HKEY key = nullptr;
    // The address of a local variable stands for a handle that no registry call gave out.
    HKEY notARoot = reinterpret_cast<HKEY>(&key);
    EXPECT_EQ(RegOpenKeyExA(notARoot, subKey, 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    // Empty parts (at the start, at the end or between two backslashes), a bracket and a line
    // break are refused. Key names stand in brackets on a line of their own in the store, so the
    // last two would spoil its header lines.
    for (const char* badPath :
         {"", "\\Software", "Software\\", "Software\\\\X", "Soft[ware", "Soft\nware"}) {
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, badPath, 0, KEY_READ, &key),
                  ERROR_INVALID_PARAMETER)
            << badPath;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, badPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_INVALID_PARAMETER)
            << badPath;
    }
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &key),
              ERROR_INVALID_PARAMETER);
    constexpr DWORD volatileKey = 1;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, volatileKey, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // Refused creates must leave no store file behind.
    EXPECT_FALSE(home.readStore());
}

TEST(Registry, HandlesOfOneProcessShareOneWrite) {
    TempConfigHome home;
    HKEY first = createKey();
    HKEY second = createKey(); // would wait forever for the process's own lock if not shared
    setDword(first, "a", 1);
    setDword(second, "b", 2);
    HKEY reader = nullptr;
    ASSERT_EQ(openKey(&reader), ERROR_SUCCESS);
    DWORD number = 0;
    DWORD size = 4;
    EXPECT_EQ(
        RegQueryValueExA(reader, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_SUCCESS)
        << "a reader sees the process's own writes";
    EXPECT_EQ(number, 1u);
    // One writer is still open after these two closes, so the file does not exist yet; closing it
    // writes the values of both writers together.
    EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    EXPECT_FALSE(home.readStore()) << "the last handle writes";
    EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);
    EXPECT_EQ(home.readStore(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
              "\"a\"=dword:00000001\n\"b\"=dword:00000002\n");
}

TEST(Registry, NeverOverwritesAStoreItCannotRead) {
    TempConfigHome home;
    // A directory in the store's place exists but cannot be read as a file. Unlike permission
    // bits, this also works when the tests run as root.
    std::filesystem::create_directories(home.storeFile());
    HKEY key = nullptr;
    EXPECT_EQ(openKey(&key), ERROR_CANTREAD);
    // The create has to fail as well: if it took the unreadable store for an empty one, the close
    // would try to replace it.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_CANTREAD);
    EXPECT_TRUE(std::filesystem::is_directory(home.storeFile()));
}

TEST(Registry, AFailedSaveLeavesTheOldFile) {
    TempConfigHome home;
    home.writeStore("REGEDIT4\n");
    HKEY key = createKey();
    setDword(key, "a", 1);
    {
        // A file size limit below the new file's makes its writing fail.
        FileSizeLimit limit(16);
        // The old file's 9 bytes fit below the limit of 16, but the new text with its key header
        // does not. Only the close runs under the limit, as the create and the set came before it.
        EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
    }
    EXPECT_EQ(home.readStore(), "REGEDIT4\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.storeFolder()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"settings.reg", "settings.reg.lock", "settings.reg.queue"}))
        << "the new file is removed";
    // The limit is back up here, so this save must go through; a lock kept by the failed close
    // would stop it.
    key = createKey();
    setDword(key, "a", 1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << "the lock was released";
}

TEST(Registry, ASymbolicLinkKeepsPointingAtTheStore) {
    TempConfigHome home;
    std::string target = home.path() + "/dotfiles/settings.reg";
    std::filesystem::create_directories(home.path() + "/dotfiles");
    // The link is made by hand before any save, so the folder that holds it must exist first.
    std::filesystem::create_directories(home.storeFolder());
    { std::ofstream(target) << "REGEDIT4\n"; }
    std::filesystem::create_symlink(target, home.storeFile());
    HKEY key = createKey();
    setDword(key, "a", 1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A save that renamed its new file over the store's path would leave a plain file here instead
    // of the link.
    EXPECT_TRUE(std::filesystem::is_symlink(home.storeFile()));
    // Reading goes through the link, so finding the value shows that the link's target was
    // updated.
    EXPECT_NE(home.readStore()->find("\"a\"=dword:00000001"), std::string::npos);
}
} // namespace
