// SPDX-License-Identifier: MIT
// The store file in memory: its lines in file order, each either a key's section line, a value
// with its type and bytes, or text the store does not understand. Everything read is kept, so a
// rewrite gives back every line as it stood except the values that were changed. An index by
// key path and value name finds a value without going through the whole file.
#pragma once

#include "platform/registry/regfile_index.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The value types the store writes in a form of their own (REG_SZ, REG_BINARY and REG_DWORD);
// every other type is kept as hex(N) bytes.
constexpr std::uint32_t regfileTypeString = 1;
constexpr std::uint32_t regfileTypeBinary = 3;
constexpr std::uint32_t regfileTypeDword = 4;

struct RegfileValue {
    std::string name; // empty for a key's default value, written "@"
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

enum class RegfileEntryKind {
    Text,    // a line kept as it stands: blank, comment, header of another kind, or not understood
    Section, // a "[key path]" line, opening the section of that key
    Value,   // a value of the section above it
};

struct RegfileEntry {
    RegfileEntryKind kind = RegfileEntryKind::Text;
    // The entry's lines as they stood in the file, without line ends; empty for a value
    // written by this program, which is then written out in the store's own form.
    std::vector<std::string> lines;
    std::string keyPath; // Section: the path between the brackets
    RegfileValue value;  // Value
};

struct RegfileDocument {
    // The file's lines after its header line, if it had one. Read freely; changed only
    // through the functions below, which keep the index in step.
    std::vector<RegfileEntry> entries;
    // The keys that have a section, by key path in lower case, numbered from 0.
    std::unordered_map<std::string, std::uint32_t> keys;
    // By key number: the entry after the last section line or value of the key's last
    // section, where a new value of the key goes, before the blank lines that end the section.
    std::vector<std::size_t> insertionPoints;
    // For each key and value name, the last value of that name in any section of the key.
    RegfileValueIndex values;
    // The number of the key of the last section line among the entries: the values appended
    // after it are its. Nothing before the first section line.
    std::optional<std::uint32_t> lastSectionKey;
};

// Adds an entry at the end, as read from a file: a value belongs to the section above it.
void regfileAppendEntry(RegfileDocument& document, RegfileEntry entry);

// Whether the key exists: it has a section, or a key below it has one.
bool regfileHasKey(const RegfileDocument& document, std::string_view keyPath);

// The value as a reader sees it: the last one of that name in any section of the key.
// Key paths and value names compare without regard to ASCII case, as in the registry.
const RegfileValue* regfileFindValue(const RegfileDocument& document, std::string_view keyPath,
                                     std::string_view name);

// Adds an empty section for the key at the end when it has none; tells whether it added one.
bool regfileAddKey(RegfileDocument& document, std::string_view keyPath);

// Replaces the value that regfileFindValue finds, or adds it at the end of the key's last
// section (adding the section when there is none). A value that already holds the same type
// and bytes is left as it stands. Tells whether the document changed.
bool regfileSetValue(RegfileDocument& document, std::string_view keyPath, RegfileValue value);
