// SPDX-License-Identifier: MIT
// Finding and changing keys and values in the store file held in memory, through its index.
#include "platform/registry/regfile_document.h"

#include "platform/registry/regfile_parse.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace {
// Turns a key path into a number, and that number with a value name into an entry position.
// regfileIndexEntries builds the keys, insertion points and value index from the records;
// regfileAddKey and regfileSetValue then update them with each record they add. Index and
// insertion points hold positions in the records, so an insertion before the end has to shift
// both.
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
    // The character after the prefix must be a backslash: below "a\b", the path "a\b\c" counts and
    // "a\bc" does not.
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

const RegfileValue& valueAt(const RegfileDocument& document, std::size_t position) {
    const RegfileRecord& record = document.entries.records[position];
    // A value set by the program has no lines to decode, so this test comes first.
    if (record.setValue != regfileNoSetValue)
        return document.entries.setValues[record.setValue];
    // The address of the lines stays the same when records are inserted ahead of them, while their
    // position does not, so the address is the cache key.
    auto [found, added] = document.foundValues.try_emplace(record.text);
    if (added)
        found->second = regfileReadValue(record.lines());
    return found->second;
}

RegfileRecord blankLine() {
    RegfileRecord record;
    // One line of zero bytes is an empty line; a count of 0 would mean no line at all.
    record.lineCount = 1;
    return record;
}

// Numbers the key of a section line at position, and makes the entry after it the key's
// insertion point; tells the key's number.
std::uint32_t addSection(RegfileDocument& document, std::size_t position) {
    const RegfileRecord& record = document.entries.records[position];
    // A new key takes the count of keys before it as its number: the third distinct key gets 2. A
    // repeated section keeps the number it had.
    auto [found, added] =
        document.keys.try_emplace(lowered(regfileSectionPath(record.lines()[0])),
                                  static_cast<std::uint32_t>(document.keys.size()));
    // One point is added per new key, so that a key's number is also its place in insertionPoints.
    if (added)
        document.insertionPoints.push_back(0);
    // A later section of the same key overwrites the point, which sends new values to the last
    // one.
    document.insertionPoints[found->second] = position + 1;
    return found->second;
}
} // namespace

void regfileIndexEntries(RegfileDocument& document) {
    const std::vector<RegfileRecord>& records = document.entries.records;
    std::vector<RegfileIndexedValue> values;
    values.reserve(records.size());
    std::optional<std::uint32_t> sectionKey;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const RegfileEntryKind kind = records[position].kind;
        if (kind == RegfileEntryKind::Section) {
            sectionKey = addSection(document, position);
        } else if (kind == RegfileEntryKind::Value && sectionKey) {
            // Values are gathered in file order, so when a key repeats a name, the later entry
            // takes over the slot of the earlier.
            values.push_back({*sectionKey, static_cast<std::uint32_t>(position)});
            document.insertionPoints[*sectionKey] = position + 1;
        }
    }
    regfileIndexSetAll(document.values, document.entries, values);
}

bool regfileHasKey(const RegfileDocument& document, std::string_view keyPath) {
    const std::string path = lowered(keyPath);
    if (document.keys.count(path) != 0)
        return true;
    // A key without a section of its own can exist through a key below it, which the map cannot
    // look up directly, so this walks the sections.
    for (const auto& [sectionPath, number] : document.keys) {
        if (isAtOrBelow(sectionPath, path))
            return true;
    }
    return false;
}

const RegfileValue* regfileFindValue(const RegfileDocument& document, std::string_view keyPath,
                                     std::string_view name) {
    std::size_t index = findValueEntry(document, keyPath, name);
    return index == regfileNoEntry ? nullptr : &valueAt(document, index);
}

bool regfileAddKey(RegfileDocument& document, std::string_view keyPath) {
    if (keyNumber(document, keyPath))
        return false;
    // A blank line before the new section, as after the header of an empty file.
    std::vector<RegfileRecord>& records = document.entries.records;
    bool lastIsBlank = !records.empty() && records.back().kind == RegfileEntryKind::Text &&
                       records.back().lineCount == 1 && records.back().bytes == 0;
    if (!lastIsBlank)
        records.push_back(blankLine());
    // The record keeps a bare pointer into this string, so the document must own it for as long as
    // the record is there.
    const std::string& line = *document.texts.emplace_back(
        std::make_unique<const std::string>("[" + std::string(keyPath) + "]"));
    RegfileRecord section;
    section.kind = RegfileEntryKind::Section;
    section.text = line.data();
    section.bytes = static_cast<std::uint32_t>(line.size());
    section.lineCount = 1;
    records.push_back(section);
    // Runs after the push, since addSection reads the path back from the record at that position.
    addSection(document, records.size() - 1);
    return true;
}

bool regfileSetValue(RegfileDocument& document, std::string_view keyPath, RegfileValue value) {
    RegfileEntries& entries = document.entries;
    RegfileRecord record;
    record.kind = RegfileEntryKind::Value;
    // The hash is taken here because the value is moved away further down.
    record.nameHash = regfileNameHash(value.name);
    std::size_t existing = findValueEntry(document, keyPath, value.name);
    if (existing != regfileNoEntry) {
        const RegfileValue& old = valueAt(document, existing);
        if (old.type == value.type && old.data == value.data)
            return false;
    }
    record.setValue = static_cast<std::uint32_t>(entries.setValues.size());
    entries.setValues.push_back(std::move(value));
    if (existing != regfileNoEntry) {
        // The position stays, and the name differs at most in ASCII case, which the hash ignores,
        // so index and insertion points remain right.
        entries.records[existing] = record;
        return true;
    }
    // Does nothing when the key has a section; afterwards the key surely has a number, so the next
    // line can dereference it.
    regfileAddKey(document, keyPath);
    const std::uint32_t key = *keyNumber(document, keyPath);
    const std::size_t point = document.insertionPoints[key];
    // Everything from the point on moves one further; nothing does when it is the end.
    if (point < entries.size()) {
        // With a point of 3, an indexed value at 3 becomes 4 and one at 2 stays.
        regfileIndexShiftFrom(document.values, point);
        for (std::size_t& other : document.insertionPoints) {
            if (other >= point)
                ++other;
        }
    }
    entries.records.insert(entries.records.begin() + static_cast<std::ptrdiff_t>(point), record);
    // Set outright, because the loop above is skipped when the point is the end.
    document.insertionPoints[key] = point + 1;
    // Comes last: it reads the new record by position and may compare names through shifted slots.
    regfileIndexSet(document.values, entries, key, point);
    return true;
}
