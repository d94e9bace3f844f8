// Files installed beside the running program, found from where it runs (/proc/self/exe), so that
// an installed tree works under whatever prefix it was put, even one other than the configured.
#pragma once

#include <string>

// The folder that holds the running program's executable, symbolic links resolved; empty when
// it cannot be told.
std::string posixProgramFolder();

// The path, without links or "..", of programFolder + "/" + relative when that names a regular
// file that can be read; else empty.
std::string posixInstalledFile(const std::string& programFolder, const std::string& relative);
