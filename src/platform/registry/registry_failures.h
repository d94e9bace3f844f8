// SPDX-License-Identifier: MIT
// The failed writes of the store: each told on one line of stderr, naming the store file and
// why; the last one of each thread kept for FormatMessageA; and whether the process's last
// write failed, for the configuration run's exit status.
#pragma once

#include "platform/registry/registry.h"

#include <optional>
#include <string>

// Tells that a write of the store file failed for reason (the end of a sentence about the file,
// "another process holds its lock ..."); file is nothing when no store is known. Returns code.
LSTATUS regfileWriteFailed(LSTATUS code, const std::optional<std::string>& file,
                           const std::string& reason);

// A write of the store that succeeded: the failures before it are over.
void regfileWriteSucceeded();

// Whether the last write of the store that this process tried failed.
bool regfileLastWriteFailed();
