// SPDX-License-Identifier: MIT
// Implements the random choice of a picture file: a bounded walk of the folder tree, names
// picked by their extension, contents checked by the decoder.
#include "host/desktop/picture_folder.h"

#include "host/desktop/picture_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace {

// Bounds that keep a huge or looping tree from stalling the start of a run.
constexpr int folderMaxDepth = 8;
constexpr size_t folderMaxFiles = 20000;
constexpr size_t folderMaxAttempts = 8;

bool hasPictureExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::vector<std::filesystem::path> pictureFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        bool hidden = entry.path().filename().string().rfind('.', 0) == 0;
        if (entry.is_directory(error)) {
            if (hidden || walk.depth() >= folderMaxDepth)
                walk.disable_recursion_pending();
            continue;
        }
        if (!hidden && hasPictureExtension(entry.path()) && entry.is_regular_file(error))
            files.push_back(entry.path());
        if (files.size() >= folderMaxFiles)
            break;
    }
    return files;
}

} // namespace

bool pictureLoadFromFolder(const std::string& folder, RgbPicture& picture) {
    if (folder.empty())
        return false;
    std::vector<std::filesystem::path> files = pictureFiles(folder);
    std::mt19937 generator(std::random_device{}());
    std::shuffle(files.begin(), files.end(), generator);
    if (files.size() > folderMaxAttempts)
        files.resize(folderMaxAttempts);
    for (const std::filesystem::path& file : files) {
        if (pictureLoadFile(file.string(), picture))
            return true;
    }
    return false;
}
