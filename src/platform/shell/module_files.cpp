// SPDX-License-Identifier: MIT
// Implements GetModuleFileNameA over readlink(2) of /proc/self/exe and GetFileAttributesA over
// stat(2).
#include "platform/shell/module_files.h"

#include <sys/stat.h>
#include <unistd.h>

// Answers two Win32 file queries from Linux calls, reporting failure through the return value
// alone.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (module != nullptr || buffer == nullptr || size == 0)
        return 0;
    const ssize_t length = readlink("/proc/self/exe", buffer, size);
    // readlink cuts a long path silently and adds no NUL, so a length equal to size counts as too
    // long: size 10 takes 9 characters.
    if (length <= 0 || static_cast<DWORD>(length) >= size) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

DWORD GetFileAttributesA(LPCSTR path) {
    struct stat info {};
    if (path == nullptr || stat(path, &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
