// SPDX-License-Identifier: MIT
// A settings store as large as an export of a whole registry branch may be, for the tests of a
// run's end whose write-back takes a good part of a second: the test's own head, then the values
// of another program's key, which a run must keep.
#pragma once

#include <string>
#include <sys/types.h>

// head (REGEDIT4's line and any keys of the test's own), then a key of another program with
// valueCount values.
std::string largeStore(const std::string& head, int valueCount);

// The other program's key and its values as store holds them.
std::string otherProgramsKey(const std::string& store);

// The inode of the file at path, or 0: a store written back is a new file renamed over the old.
ino_t inodeOf(const std::string& path);
