// SPDX-License-Identifier: MIT
// quorvane-completions DIR: writes the shell completions of quorvane and quorvane-config into
// DIR/bash/, DIR/fish/ and DIR/zsh/, as the build does before they are installed. quorvane's are
// every row of its command line; quorvane-config's the few of those rows that it serves.
#include "host/completions/shell_completions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The options that quorvane-config takes beside /c.
constexpr const char* kConfigurationOptions[] = {"--configure", "--help", "--version"};

CompletedProgram saverProgram() {
    CompletedProgram program{"quorvane", {"/s", "/p", "/l", "/c", "/a"}, scrnsaveOptionRows()};
    const std::vector<ScrnsaveOptionRow> settings = scrnsaveSettingOptionRows();
    program.rows.insert(program.rows.end(), settings.begin(), settings.end());
    return program;
}

CompletedProgram configurationProgram() {
    CompletedProgram program{"quorvane-config", {"/c"}, {}};
    for (const ScrnsaveOptionRow& row : scrnsaveOptionRows()) {
        const std::string& name = row.spellings.back();
        if (std::find(std::begin(kConfigurationOptions), std::end(kConfigurationOptions), name) !=
            std::end(kConfigurationOptions))
            program.rows.push_back(row);
    }
    return program;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        std::fprintf(stderr, "quorvane-completions: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-completions DIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const char* shell : {"", "/bash", "/fish", "/zsh"})
        mkdir((folder + shell).c_str(), 0755);
    const CompletedProgram programs[] = {saverProgram(), configurationProgram()};
    bool written = writeFile(folder + "/zsh/_quorvane", zshCompletion({programs[0], programs[1]}));
    for (const CompletedProgram& program : programs) {
        written = writeFile(folder + "/bash/" + program.name, bashCompletion(program)) && written;
        written = writeFile(folder + "/fish/" + program.name + ".fish", fishCompletion(program)) &&
                  written;
    }
    return written ? 0 : 1;
}
