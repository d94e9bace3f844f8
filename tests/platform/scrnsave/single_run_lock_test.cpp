// SPDX-License-Identifier: MIT
// One saver a display: a second lock of the same display is refused while the first is held,
// another display's is not, and the lock file goes when the run that held it ends, so that the
// runtime folder is left as it was and the next run locks afresh.
#include "platform/scrnsave/single_run_lock.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>

namespace {

int entries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    int count = 0;
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            ++count;
    }
    if (dir != nullptr)
        closedir(dir);
    return count;
}

class SingleRunLockTest : public ::testing::Test {
  protected:
    TempFolder runtime{"quorvane-runtime"};
    EnvironmentVariable variable{"XDG_RUNTIME_DIR", runtime.path()};
};

TEST_F(SingleRunLockTest, ASecondRunOfTheDisplayIsRefusedAndTheFileGoesWithTheFirst) {
    auto first = std::make_unique<SingleRunLock>("wayland-1");
    ASSERT_FALSE(first->heldElsewhere());
    EXPECT_EQ(entries(runtime.path()), 1);
    {
        SingleRunLock second("wayland-1");
        EXPECT_TRUE(second.heldElsewhere());
        SingleRunLock elsewhere("wayland-2");
        EXPECT_FALSE(elsewhere.heldElsewhere());
    }
    EXPECT_EQ(entries(runtime.path()), 1) << "a refused run removes no one's file";
    first.reset();
    EXPECT_EQ(entries(runtime.path()), 0);

    SingleRunLock next("wayland-1");
    EXPECT_FALSE(next.heldElsewhere());
    SingleRunLock refused("wayland-1");
    EXPECT_TRUE(refused.heldElsewhere());
}

} // namespace
