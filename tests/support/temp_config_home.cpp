#include "support/temp_config_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempConfigHome::TempConfigHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary XDG_CONFIG_HOME");
    home = pattern;
    if (const char* value = std::getenv("XDG_CONFIG_HOME"))
        previous = value;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (previous)
        setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::permissions(home, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(home, ignored);
}

void TempConfigHome::writeStore(const std::string& bytes) const {
    std::filesystem::create_directories(storeFolder());
    std::ofstream out(storeFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> TempConfigHome::readStore() const {
    std::ifstream in(storeFile(), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
