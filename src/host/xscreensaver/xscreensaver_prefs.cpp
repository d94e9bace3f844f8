// SPDX-License-Identifier: MIT
// Implements the reading of XScreenSaver's image preferences (grabDesktopImages,
// chooseRandomImages, imageDirectory) from its resource-format files.
#include "host/xscreensaver/xscreensaver_prefs.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// Turns XScreenSaver's resource files into image preferences. Each file is read whole, joined into
// logical lines, split at the colon and matched by name against three known resources. The system
// defaults are applied first and the user's file second to the same struct, so a later setting
// replaces an earlier one and whatever neither file sets keeps its initial value.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file's logical lines: a line ending in a backslash goes on on the next one.
std::vector<std::string> logicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            current += line;
            continue;
        }
        lines.push_back(current + line);
        current.clear();
    }
    // Text that ends on a continued line leaves its joined part here, which would otherwise be
    // lost.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// The resource name without its "*", "XScreenSaver." or "XScreenSaver*" qualifier.
std::string resourceName(std::string name) {
    name = trimmed(name);
    // The qualifier matches in any case, but the rest of the name keeps its spelling, since the
    // caller compares it exactly: "xscreensaver.imageDirectory" gives "imageDirectory".
    for (const char* prefix : {"xscreensaver.", "xscreensaver*"}) {
        if (lowered(name).rfind(prefix, 0) == 0)
            name = name.substr(std::string(prefix).size());
    }
    while (!name.empty() && name.front() == '*')
        name.erase(0, 1);
    return name;
}

// An unknown word returns false and leaves result untouched, which is how a bad value keeps the
// earlier setting even though the caller ignores the return value.
bool readBoolean(const std::string& value, bool& result) {
    std::string word = lowered(trimmed(value));
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        result = true;
        return true;
    }
    if (word == "false" || word == "no" || word == "off" || word == "0") {
        result = false;
        return true;
    }
    return false;
}

// A file that cannot be opened gives an empty string, so applying it changes nothing.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string xscreensaverUserFile() {
    return homeDirectory() + "/.xscreensaver";
}

void xscreensaverApplyResources(const std::string& text, XScreensaverImagePrefs& prefs) {
    for (const std::string& line : logicalLines(text)) {
        std::string content = trimmed(line);
        if (content.empty() || content[0] == '!' || content[0] == '#')
            continue;
        // Only the first colon separates, so "imageDirectory: /a:b" keeps "/a:b" as its value.
        size_t colon = content.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = resourceName(content.substr(0, colon));
        std::string value = trimmed(content.substr(colon + 1));
        if (name == "grabDesktopImages")
            readBoolean(value, prefs.grabDesktopImages);
        else if (name == "chooseRandomImages")
            readBoolean(value, prefs.chooseRandomImages);
        else if (name == "imageDirectory")
            prefs.imageDirectory = value;
    }
}

XScreensaverImagePrefs xscreensaverReadImagePrefs(const std::string& userFile,
                                                  const std::string& systemDefaults) {
    XScreensaverImagePrefs prefs;
    xscreensaverApplyResources(fileText(systemDefaults), prefs);
    xscreensaverApplyResources(fileText(userFile), prefs);
    // Done after both files, so the path may come from either. Dropping only the tilde keeps the
    // slash: with a home of /home/u, "~/Pictures" becomes "/home/u/Pictures".
    if (prefs.imageDirectory.rfind("~/", 0) == 0)
        prefs.imageDirectory = homeDirectory() + prefs.imageDirectory.substr(1);
    return prefs;
}
