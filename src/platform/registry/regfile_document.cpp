// SPDX-License-Identifier: MIT
// Finding and changing keys and values in the store file held in memory, through its index.
#include "platform/registry/regfile_document.h"

#include <cstddef>
#include <utility>

namespace {
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Key paths compare without regard to ASCII case; the index holds them in lower case.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

// Whether the lower-case path names the key below the lower-case ancestor, or the key itself.
bool isAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (path.size() < ancestor.size() || path.substr(0, ancestor.size()) != ancestor)
        return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

std::optional<std::uint32_t> keyNumber(const RegfileDocument& document, std::string_view keyPath) {
    auto found = document.keys.find(lowered(keyPath));
    if (found == document.keys.end())
        return std::nullopt;
    return found->second;
}

// The entry of the value a reader sees, or regfileNoEntry.
std::size_t findValueEntry(const RegfileDocument& document, std::string_view keyPath,
                           std::string_view name) {
    std::optional<std::uint32_t> key = keyNumber(document, keyPath);
    if (!key)
        return regfileNoEntry;
    return regfileIndexFind(document.values, document.entries, *key, name);
}

RegfileEntry blankLine() {
    RegfileEntry entry;
    entry.lines.emplace_back();
    return entry;
}
} // namespace

void regfileAppendEntry(RegfileDocument& document, RegfileEntry entry) {
    const std::size_t position = document.entries.size();
    if (entry.kind == RegfileEntryKind::Section) {
        auto [found, added] = document.keys.try_emplace(
            lowered(entry.keyPath), static_cast<std::uint32_t>(document.keys.size()));
        if (added)
            document.insertionPoints.push_back(0);
        document.lastSectionKey = found->second;
        document.insertionPoints[found->second] = position + 1;
    }
    const bool indexed = entry.kind == RegfileEntryKind::Value && document.lastSectionKey;
    document.entries.push_back(std::move(entry));
    if (indexed) {
        regfileIndexSet(document.values, document.entries, *document.lastSectionKey, position);
        document.insertionPoints[*document.lastSectionKey] = position + 1;
    }
}

bool regfileHasKey(const RegfileDocument& document, std::string_view keyPath) {
    const std::string path = lowered(keyPath);
    if (document.keys.count(path) != 0)
        return true;
    for (const auto& [sectionPath, number] : document.keys) {
        if (isAtOrBelow(sectionPath, path))
            return true;
    }
    return false;
}

const RegfileValue* regfileFindValue(const RegfileDocument& document, std::string_view keyPath,
                                     std::string_view name) {
    std::size_t index = findValueEntry(document, keyPath, name);
    return index == regfileNoEntry ? nullptr : &document.entries[index].value;
}

bool regfileAddKey(RegfileDocument& document, std::string_view keyPath) {
    if (keyNumber(document, keyPath))
        return false;
    // A blank line before the new section, as after the header of an empty file.
    const std::vector<RegfileEntry>& entries = document.entries;
    bool lastIsBlank = !entries.empty() && entries.back().kind == RegfileEntryKind::Text &&
                       entries.back().lines.size() == 1 && entries.back().lines[0].empty();
    if (!lastIsBlank)
        regfileAppendEntry(document, blankLine());
    RegfileEntry section;
    section.kind = RegfileEntryKind::Section;
    section.keyPath = std::string(keyPath);
    section.lines.push_back("[" + section.keyPath + "]");
    regfileAppendEntry(document, std::move(section));
    return true;
}

bool regfileSetValue(RegfileDocument& document, std::string_view keyPath, RegfileValue value) {
    RegfileEntry entry;
    entry.kind = RegfileEntryKind::Value;
    entry.value = std::move(value);
    std::size_t existing = findValueEntry(document, keyPath, entry.value.name);
    if (existing != regfileNoEntry) {
        const RegfileValue& old = document.entries[existing].value;
        if (old.type == entry.value.type && old.data == entry.value.data)
            return false;
        document.entries[existing] = std::move(entry);
        return true;
    }
    regfileAddKey(document, keyPath);
    const std::uint32_t key = *keyNumber(document, keyPath);
    const std::size_t point = document.insertionPoints[key];
    // Everything from the point on moves one further; nothing does when it is the end.
    if (point < document.entries.size()) {
        regfileIndexShiftFrom(document.values, point);
        for (std::size_t& other : document.insertionPoints) {
            if (other >= point)
                ++other;
        }
    }
    document.entries.insert(document.entries.begin() + static_cast<std::ptrdiff_t>(point),
                            std::move(entry));
    document.insertionPoints[key] = point + 1;
    regfileIndexSet(document.values, document.entries, key, point);
    return true;
}
