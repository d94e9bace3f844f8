// SPDX-License-Identifier: MIT
// Implements aboutProgramFolder and aboutDocumentationAddress: the README's place relative to
// the folder of the program that shows the About box, which the build sets from the install
// layout.
#include "config/about_addresses.h"

#include "platform/shell/module_files.h"

#include <vector>

#ifndef QUORVANE_DOCUMENTATION_FROM_PROGRAM
#error "QUORVANE_DOCUMENTATION_FROM_PROGRAM names the README relative to the dialog's program"
#endif

namespace {

// An absolute path without "." and ".." steps, so that the link reads as a plain address.
std::string withoutDotSteps(const std::string& path) {
    std::vector<std::string> steps;
    size_t begin = 1;
    while (begin <= path.size()) {
        size_t slash = path.find('/', begin);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string step = path.substr(begin, slash - begin);
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        begin = slash + 1;
    }
    std::string result;
    for (const std::string& step : steps)
        result += "/" + step;
    return result.empty() ? "/" : result;
}

} // namespace

std::string aboutProgramFolder() {
    char program[4096];
    if (GetModuleFileNameA(nullptr, program, sizeof program) == 0)
        return "";
    const std::string path = program;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

std::string aboutDocumentationAddress(const std::string& programFolder) {
    if (programFolder.empty() || programFolder[0] != '/')
        return aboutWebAddress;
    const std::string readme =
        withoutDotSteps(programFolder + "/" + QUORVANE_DOCUMENTATION_FROM_PROGRAM);
    const DWORD attributes = GetFileAttributesA(readme.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || attributes == FILE_ATTRIBUTE_DIRECTORY)
        return aboutWebAddress;
    return "file://" + readme;
}
