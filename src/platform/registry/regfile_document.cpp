// Finding and changing keys and values in the store file held in memory.
#include "platform/registry/regfile_document.h"

#include <cstddef>
#include <utility>

namespace {
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// Whether path names the key below ancestor, or the key itself.
bool isAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (path.size() < ancestor.size() || !sameName(path.substr(0, ancestor.size()), ancestor))
        return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

constexpr std::size_t noEntry = static_cast<std::size_t>(-1);

// The entry of the value a reader sees, or noEntry.
std::size_t findValueEntry(const RegfileDocument& document, std::string_view keyPath,
                           std::string_view name) {
    std::size_t found = noEntry;
    bool inKey = false;
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const RegfileEntry& entry = document.entries[i];
        if (entry.kind == RegfileEntryKind::Section)
            inKey = sameName(entry.keyPath, keyPath);
        else if (entry.kind == RegfileEntryKind::Value && inKey && sameName(entry.value.name, name))
            found = i;
    }
    return found;
}

// Where a new value of the key goes: after the last section line or value of the key's last
// section, before the blank lines that end it. noEntry when the key has no section.
std::size_t insertionPoint(const RegfileDocument& document, std::string_view keyPath) {
    std::size_t point = noEntry;
    bool inKey = false;
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const RegfileEntry& entry = document.entries[i];
        if (entry.kind == RegfileEntryKind::Section) {
            inKey = sameName(entry.keyPath, keyPath);
            if (inKey)
                point = i + 1;
        } else if (entry.kind == RegfileEntryKind::Value && inKey) {
            point = i + 1;
        }
    }
    return point;
}

RegfileEntry blankLine() {
    RegfileEntry entry;
    entry.lines.emplace_back();
    return entry;
}
} // namespace

bool regfileHasKey(const RegfileDocument& document, std::string_view keyPath) {
    for (const RegfileEntry& entry : document.entries) {
        if (entry.kind == RegfileEntryKind::Section && isAtOrBelow(entry.keyPath, keyPath))
            return true;
    }
    return false;
}

const RegfileValue* regfileFindValue(const RegfileDocument& document, std::string_view keyPath,
                                     std::string_view name) {
    std::size_t index = findValueEntry(document, keyPath, name);
    return index == noEntry ? nullptr : &document.entries[index].value;
}

bool regfileAddKey(RegfileDocument& document, std::string_view keyPath) {
    if (insertionPoint(document, keyPath) != noEntry)
        return false;
    // A blank line before the new section, as after the header of an empty file.
    std::vector<RegfileEntry>& entries = document.entries;
    bool lastIsBlank = !entries.empty() && entries.back().kind == RegfileEntryKind::Text &&
                       entries.back().lines.size() == 1 && entries.back().lines[0].empty();
    if (!lastIsBlank)
        entries.push_back(blankLine());
    RegfileEntry section;
    section.kind = RegfileEntryKind::Section;
    section.keyPath = std::string(keyPath);
    section.lines.push_back("[" + section.keyPath + "]");
    entries.push_back(std::move(section));
    return true;
}

bool regfileSetValue(RegfileDocument& document, std::string_view keyPath, RegfileValue value) {
    RegfileEntry entry;
    entry.kind = RegfileEntryKind::Value;
    entry.value = std::move(value);
    std::size_t existing = findValueEntry(document, keyPath, entry.value.name);
    if (existing != noEntry) {
        const RegfileValue& old = document.entries[existing].value;
        if (old.type == entry.value.type && old.data == entry.value.data)
            return false;
        document.entries[existing] = std::move(entry);
        return true;
    }
    regfileAddKey(document, keyPath);
    std::size_t point = insertionPoint(document, keyPath);
    document.entries.insert(document.entries.begin() + static_cast<std::ptrdiff_t>(point),
                            std::move(entry));
    return true;
}
