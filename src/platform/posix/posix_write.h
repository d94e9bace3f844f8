// SPDX-License-Identifier: MIT
// Writing files over POSIX, shared by the platform layer's file stores.
#pragma once

#include <string>
#include <sys/types.h>

// Writes all of bytes to fd, retrying short writes and EINTR; false on any other failure.
bool posixWriteAll(int fd, const std::string& bytes);

// Creates a new, empty regular file beside target, named target followed by ".new-" and
// random letters, open for writing, and tells its name in temporary. It never opens what is
// already there: a FIFO, a folder or a symbolic link of a chosen name is passed over for
// another name. The descriptor, or -1 when no file could be created.
int posixCreateTemporary(const std::string& target, mode_t mode, std::string& temporary);

// Finishes replacing target by the temporary file open on fd: gives it mode, writes bytes,
// flushes and closes it and renames it over target, so that a reader sees the old file or the
// new one. On failure the temporary file is removed and target is untouched.
bool posixRenameIntoPlace(int fd, const std::string& temporary, const std::string& target,
                          const std::string& bytes, mode_t mode);

// Flushes the folder that holds file, so that a rename into it outlasts a crash.
void posixSyncFolderOf(const std::string& file);

// posixRenameIntoPlace, then posixSyncFolderOf the target.
bool posixReplaceFile(int fd, const std::string& temporary, const std::string& target,
                      const std::string& bytes, mode_t mode);
