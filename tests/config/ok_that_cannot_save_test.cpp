// SPDX-License-Identifier: MIT
// OK when the store cannot be written: a message box names the store file and why, the dialog
// stays open with what the user set, Cancel then leaves it without saving, and OK saves once
// the cause is gone.
#include "config_dialog_fixture.h"

#include "settings/store_text.h"
#include "support/folder_faults.h"

#include <QMessageBox>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
const std::string storedText = regedit4(dwordLine("x_div", 30));

// The store's lock held through a descriptor of the test's own, as another process would.
class HeldLock {
  public:
    explicit HeldLock(const std::string& lockFile)
        : descriptor(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0) << "the lock is taken";
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = -1;
    }

  private:
    int descriptor;
};

// A limit on the size of the files this process writes, below the new store's.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        lowered.rlim_cur = 64;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous{};
};

// A store the save cannot write, held in place until the end of the test.
struct Fault {
    std::shared_ptr<void> holder;
    std::string skip; // why this machine cannot make the fault
};

struct Refusal {
    const char* name;
    // Writes the store and puts the fault in place.
    Fault (*place)(const TempConfigHome& home);
    // What the message says beyond the store file's name; "FOLDER" and "LOCK" stand for the
    // store's folder and its lock file, quoted.
    std::vector<std::string> says;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

const Refusal refusals[] = {
    {"LockHeld",
     [](const TempConfigHome& home) {
         home.writeStore(storedText);
         return Fault{std::make_shared<HeldLock>(home.storeFile() + ".lock"), ""};
     },
     {"another process holds its lock LOCK"}},
    {"LockIsAFolder",
     [](const TempConfigHome& home) {
         home.writeStore(storedText);
         std::filesystem::create_directory(home.storeFile() + ".lock");
         return Fault{};
     },
     {"its lock LOCK cannot be opened: Is a directory"}},
    {"FolderIsReadOnly",
     [](const TempConfigHome& home) {
         home.writeStore(storedText);
         auto folder = std::make_shared<ReadOnlyFolder>(home.storeFolder());
         return Fault{folder, folder->failure()};
     },
     {"its folder FOLDER cannot be written: "}},
    {"StoreIsAFolder",
     [](const TempConfigHome& home) {
         std::filesystem::create_directories(home.storeFile() + "/inside");
         return Fault{};
     },
     {"it is a folder, not a file"}},
    {"StoreIsOver16MiB",
     [](const TempConfigHome& home) {
         home.writeStore(storedText);
         std::filesystem::resize_file(home.storeFile(), 16 * 1024 * 1024 + 1);
         return Fault{};
     },
     {"it is larger than 16 MiB"}},
    {"DiskIsFull",
     [](const TempConfigHome& home) {
         std::filesystem::create_directories(home.storeFolder());
         auto folder = std::make_shared<FullFolder>(home.storeFolder());
         if (!folder->failure().empty())
             return Fault{folder, folder->failure()};
         home.writeStore(storedText);
         folder->fill();
         return Fault{folder, ""};
     },
     {"writing it failed: No space left on device"}},
    {"WriteFails",
     [](const TempConfigHome& home) {
         home.writeStore(storedText);
         return Fault{std::make_shared<FileSizeLimit>(), ""};
     },
     {"writing it failed: File too large"}},
};

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// What lies in the store's place: its bytes, or a folder.
std::optional<std::string> storeState(const TempConfigHome& home) {
    if (std::filesystem::is_directory(home.storeFile()))
        return "a folder";
    return home.readStore();
}

class OkThatCannotSave : public ConfigDialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OkThatCannotSave, SaysWhyAndKeepsTheDialogOpenWithWhatWasSet) {
    const Fault fault = GetParam().place(configHome);
    if (!fault.skip.empty())
        GTEST_SKIP() << fault.skip;
    const std::optional<std::string> before = storeState(configHome);
    QString shown;
    QString caption;
    const INT_PTR result = runConfigDialog([&](HWND dialog) {
        typeInto(dialog, idXDivisions, "40");
        click(dialog, idEnableTrails);
        driveNextMessageBox([&](QMessageBox& box) {
            shown = box.text();
            caption = box.windowTitle();
        });
        click(dialog, IDOK);
        EXPECT_EQ(QApplication::activeModalWidget(), control(dialog, IDOK)->window())
            << "the dialog is still open";
        EXPECT_EQ(controlText(dialog, idXDivisions), "40");
        EXPECT_TRUE(isChecked(dialog, idEnableTrails));
        EXPECT_EQ(Settings.x_div, 40.0f);
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    const std::string message = shown.toStdString();
    EXPECT_NE(message.find("could not be saved to " + quoted(configHome.storeFile()) + ": "),
              std::string::npos)
        << message;
    for (std::string says : GetParam().says) {
        if (std::size_t at = says.find("FOLDER"); at != std::string::npos)
            says.replace(at, 6, quoted(configHome.storeFolder()));
        if (std::size_t at = says.find("LOCK"); at != std::string::npos)
            says.replace(at, 4, quoted(configHome.storeFile() + ".lock"));
        EXPECT_NE(message.find(says), std::string::npos) << message;
    }
    EXPECT_EQ(caption, "Quorvane");
    EXPECT_EQ(storeState(configHome), before) << "the store is as it was";
}

INSTANTIATE_TEST_SUITE_P(Stores, OkThatCannotSave, ::testing::ValuesIn(refusals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConfigDialogTest, OkSavesOnceTheCauseIsGone) {
    configHome.writeStore(storedText);
    HeldLock lock(configHome.storeFile() + ".lock");
    int boxes = 0;
    const INT_PTR result = runConfigDialog([&](HWND dialog) {
        typeInto(dialog, idXDivisions, "40");
        driveNextMessageBox([&](QMessageBox&) { ++boxes; });
        click(dialog, IDOK);
        lock.release();
        click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(storedSettings().x_div, 40.0f);
}
} // namespace
