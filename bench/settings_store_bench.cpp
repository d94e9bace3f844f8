// SPDX-License-Identifier: MIT
// What the per-user store costs: a load, a save (flushed to disk), a user preset store and
// recall, parsing and writing a large store file in memory, and a run's load and save of a
// store near its size limit. The store lives in a temporary
// XDG_CONFIG_HOME on the disk that holds the system's temporary folder.
#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_write.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/user_presets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// A temporary XDG_CONFIG_HOME holding a store that a save has written.
struct BenchStore {
    std::string home;
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        home = mkdtemp(pattern.data()) ? pattern : "";
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        loadSettings();
        saveSettings();
        for (int slot = 0; slot < 4; ++slot)
            storeUserPreset(slot);
    }
    ~BenchStore() {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

void loadOfAFullStore(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        loadSettings();
}
BENCHMARK(loadOfAFullStore)->Unit(benchmark::kMicrosecond);

void saveThatChangesAValue(benchmark::State& state) {
    BenchStore store;
    loadSettings();
    for (auto _ : state) {
        Settings.Mode = Settings.Mode == 0 ? 1 : 0;
        saveSettings();
    }
}
BENCHMARK(saveThatChangesAValue)->Unit(benchmark::kMicrosecond);

void saveThatChangesNothing(benchmark::State& state) {
    BenchStore store;
    loadSettings();
    for (auto _ : state)
        saveSettings();
}
BENCHMARK(saveThatChangesNothing)->Unit(benchmark::kMicrosecond);

void storeAndRecallASlot(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        Settings.genChildren ^= 1;
        storeUserPreset(2);
        recallUserPreset(2);
    }
}
BENCHMARK(storeAndRecallASlot)->Unit(benchmark::kMicrosecond);

// A file of 10000 values, a few hundred kilobytes: parsed and written again.
void parseAndWriteALargeFile(benchmark::State& state) {
    std::string file =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n";
    for (int i = 0; i < 10000; ++i)
        file += "\"value" + std::to_string(i) + "\"=hex:01,02,03,04,05,06,07,08,\\\n  09,0a\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(regfileWrite(regfileParse(file)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(parseAndWriteALargeFile)->Unit(benchmark::kMillisecond);

// A run's load and save of a store of about 14.5 MB, under the 16 MiB limit: the settings'
// key holds the settings and half a million other values after them.
void loadAndSaveOfALargeStore(benchmark::State& state) {
    BenchStore store;
    const std::string path = store.home + "/quorvane/settings.reg";
    std::string padding;
    char line[64];
    for (int i = 0; i < 540000; ++i) {
        std::snprintf(line, sizeof line, "\"pad%06d\"=dword:%08x\n", i, i);
        padding += line;
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << padding;
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        loadSettings();
        Settings.Mode = Settings.Mode == 0 ? 1 : 0;
        saveSettings();
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}
BENCHMARK(loadAndSaveOfALargeStore)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
