// SPDX-License-Identifier: MIT
#include "support/temp_config_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Points XDG_CONFIG_HOME at the temporary folder and remembers the earlier value. The destructor's
// body restores or unsets the variable before the home member removes the folder.
TempConfigHome::TempConfigHome() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME"))
        previous = value;
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (previous)
        setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void TempConfigHome::writeStore(const std::string& bytes) const {
    // Construction makes no store folder; one that already exists is fine here.
    std::filesystem::create_directories(storeFolder());
    std::ofstream out(storeFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> TempConfigHome::readStore() const {
    std::ifstream in(storeFile(), std::ios::binary);
    // A missing file gives nullopt, an existing empty one an empty string.
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
