// SPDX-License-Identifier: MIT
// Implements the pictures folder as xdg-user-dirs writes it: a line XDG_PICTURES_DIR="$HOME/…"
// or with an absolute path; anything else on the line is not taken.
#include "host/desktop/pictures_folder.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr char kKey[] = "XDG_PICTURES_DIR=\"";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder that a user-dirs.dirs line names, or empty.
std::string namedFolder(const std::string& line, const std::string& home) {
    if (line.rfind(kKey, 0) != 0 || line.size() < sizeof kKey || line.back() != '"')
        return {};
    const std::string value = line.substr(sizeof kKey - 1, line.size() - sizeof kKey);
    if (value.rfind("$HOME/", 0) == 0 && !home.empty())
        return home + value.substr(5);
    return !value.empty() && value.front() == '/' ? value : std::string();
}

} // namespace

std::string userPicturesFolder() {
    const std::string given = variable("XDG_PICTURES_DIR");
    if (!given.empty())
        return given;
    const std::string home = variable("HOME");
    std::string config = variable("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    for (std::string line; !config.empty() && std::getline(dirs, line);) {
        const std::string folder = namedFolder(line, home);
        if (!folder.empty())
            return folder;
    }
    return home.empty() ? std::string() : home + "/Pictures";
}
