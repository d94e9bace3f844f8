// SPDX-License-Identifier: MIT
#include "e2e/large_store.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// Both the builder and the extractor use this header text, so the extracted part starts at its
// leading newline and runs to the store's end.
constexpr const char* kOtherKey = "\n[HKEY_CURRENT_USER\\Software\\Other]\n";

} // namespace

std::string largeStore(const std::string& head, int valueCount) {
    std::string store = head + kOtherKey;
    char line[64];
    for (int value = 0; value < valueCount; ++value) {
        // Value 26 gives "value0000026"=dword:0000001a, 30 characters with its newline, well
        // within the buffer.
        std::snprintf(line, sizeof line, "\"value%07d\"=dword:%08x\n", value, value);
        store += line;
    }
    return store;
}

std::string otherProgramsKey(const std::string& store) {
    const std::size_t at = store.find(kOtherKey);
    return at == std::string::npos ? std::string() : store.substr(at);
}

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}
