// Implements posixProgramFolder over readlink(2) of /proc/self/exe and posixInstalledFile over
// realpath(3), stat(2) and access(2).
#include "platform/posix/posix_program_files.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Finds the running program's folder and resolves installed files under it. Failure in either
// function is an empty string, and posixInstalledFile answers empty for an empty folder, so one
// result can be passed straight to the other.
std::string posixProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating null, so the length bounds the text.
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos || slash == 0 ? "" : program.substr(0, slash);
}

std::string posixInstalledFile(const std::string& programFolder, const std::string& relative) {
    if (programFolder.empty())
        return "";
    char path[PATH_MAX];
    struct stat info {};
    if (!realpath((programFolder + "/" + relative).c_str(), path) || stat(path, &info) != 0 ||
        !S_ISREG(info.st_mode) || access(path, R_OK) != 0)
        return "";
    return path;
}
