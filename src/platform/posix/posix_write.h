// SPDX-License-Identifier: MIT
// Writing files over POSIX, shared by the platform layer's file stores.
#pragma once

#include <string>
#include <sys/types.h>

// Writes all of bytes to fd, retrying short writes and EINTR; false on any other failure.
bool posixWriteAll(int fd, const std::string& bytes);

// Has SIGXFSZ ignored: a write past RLIMIT_FSIZE then fails with EFBIG, which its writer tells
// and survives, instead of ending the process. The programs do it as they start, since other
// code (Mesa's shader cache) writes files too.
void posixIgnoreFileSizeSignal();

// Creates a new, empty regular file beside target, open for writing, and tells its name in
// temporary: target, ".new-", the writer's process id, "-", its host name, "-" and random
// letters. It never opens what is already there: a FIFO, a folder or a symbolic link of a
// chosen name is passed over for another name. First it has SIGXFSZ ignored, whoever the
// caller, and removes the temporary files of target whose writers are gone
// (posixRemoveStaleTemporaries). The descriptor, or -1 with errno when no file could be
// created.
int posixCreateTemporary(const std::string& target, mode_t mode, std::string& temporary);

// The name of a temporary file of target by the process writer of this host, but its random
// letters.
std::string posixTemporaryPrefix(const std::string& target, pid_t writer);

// Removes the temporary files of target that a writer of this host left when it died (its
// process is gone), each a regular file of this process's user; any other file is left alone.
void posixRemoveStaleTemporaries(const std::string& target);

// Finishes replacing target by the temporary file open on fd: gives it mode, writes bytes,
// flushes and closes it and renames it over target, so that a reader sees the old file or the
// new one. On failure, with errno telling why, the temporary file is removed and target is
// untouched.
bool posixRenameIntoPlace(int fd, const std::string& temporary, const std::string& target,
                          const std::string& bytes, mode_t mode);

// Flushes the folder that holds file, so that a rename into it outlasts a crash.
void posixSyncFolderOf(const std::string& file);

// posixRenameIntoPlace, then posixSyncFolderOf the target.
bool posixReplaceFile(int fd, const std::string& temporary, const std::string& target,
                      const std::string& bytes, mode_t mode);
