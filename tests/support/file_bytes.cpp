// SPDX-License-Identifier: MIT
#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {
// Reads whole files in binary, either at once or after polling every 10 ms until the path exists
// or the limit passes.
constexpr std::chrono::milliseconds PollInterval{10};
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string waitForFileBytes(const std::string& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(PollInterval);
    // Existence is the only signal, so a writer should rename a finished file into place.
    return readFileBytes(path);
}
