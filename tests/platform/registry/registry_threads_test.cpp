// SPDX-License-Identifier: MIT
// Threads of one process writing through the registry at once share its write and lose none.
#include "platform/registry/registry.h"

#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
// Lets four threads each create the key, set a value and close it 50 times, with no lock of their
// own. Each thread writes under its own name, so no thread may overwrite another's value. After
// the joins the key is opened again, and each name must hold the last round's number.
constexpr const char* subKey = "Software\\Pellmarch\\ScreenSavers\\Quorvane";

TEST(RegistryThreads, WritesOfAllThreadsArrive) {
    TempConfigHome home;
    constexpr int threadCount = 4;
    constexpr DWORD rounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            std::string name = "thread" + std::to_string(t);
            for (DWORD round = 1; round <= rounds; ++round) {
                HKEY key = nullptr;
                // A thread that cannot create the key just stops; its value then stays below 50 or
                // is missing, which the checks at the end report.
                if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
                    return;
                RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&round), sizeof round);
                RegCloseKey(key);
            }
        });
    }
    // All handles of the threads are closed after the joins, so the writes are finished before the
    // key is read.
    for (std::thread& thread : threads)
        thread.join();

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    for (int t = 0; t < threadCount; ++t) {
        DWORD value = 0;
        DWORD size = sizeof value;
        std::string name = "thread" + std::to_string(t);
        EXPECT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(value, rounds) << name;
    }
    RegCloseKey(key);
}
} // namespace
