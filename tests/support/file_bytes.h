// SPDX-License-Identifier: MIT
// Whole files read into strings, for tests that look at what the program or a script wrote.
#pragma once

#include <chrono>
#include <string>

// The file's bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

// Waits up to limit for the file to appear (a script another process runs writes it), then its
// bytes; empty when it never came.
std::string waitForFileBytes(const std::string& path,
                             std::chrono::milliseconds limit = std::chrono::seconds(5));
