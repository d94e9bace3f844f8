// SPDX-License-Identifier: MIT
// Reading a small text file that someone else may have put there: only a regular file is read,
// and only up to a size cap, so that a FIFO, a device or a huge file cannot hang the reader or
// fill its memory.
#pragma once

#include <cstddef>
#include <string>

// Far above any preferences file written by hand or by a settings program.
constexpr std::size_t boundedFileReadLimit = 4u << 20;

enum class BoundedRead {
    Read,    // text holds the whole file
    Missing, // nothing is at the path (or a link there leads nowhere)
    Refused  // not a regular file, larger than the limit, or unreadable; problem says why
};

// Opens path without waiting (O_NONBLOCK), checks on the open file that it is a regular file
// within boundedFileReadLimit, and reads it whole.
BoundedRead boundedFileRead(const std::string& path, std::string& text, std::string& problem);
