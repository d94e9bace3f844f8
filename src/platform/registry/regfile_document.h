// SPDX-License-Identifier: MIT
// The store file in memory: its text and its entries (regfile_entries.h). Everything read is
// kept, so a rewrite gives back every line as it stood except the values that were changed. An
// index by key path and value name finds a value without going through the whole file.
#pragma once

#include "platform/registry/regfile_entries.h"
#include "platform/registry/regfile_index.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RegfileDocument {
    // The text the entries' lines are views of: the file's text, then each line this program
    // added. Each string is held apart, so that it stays in place when the document moves.
    std::vector<std::unique_ptr<const std::string>> texts;
    // The file's lines after its header line, if it had one. Read freely; changed only
    // through the functions below, which keep the index in step.
    RegfileEntries entries;
    // The keys that have a section, by key path in lower case, numbered from 0.
    std::unordered_map<std::string, std::uint32_t> keys;
    // By key number: the entry after the last section line or value of the key's last
    // section, where a new value of the key goes, before the blank lines that end the section.
    std::vector<std::size_t> insertionPoints;
    // For each key and value name, the last value of that name in any section of the key.
    RegfileValueIndex values;
    // The values read from the file that were found, decoded once, by where their lines begin:
    // a find on a document that does not change it, but fills this.
    mutable std::unordered_map<const char*, RegfileValue> foundValues;
};

// Builds the keys, the insertion points and the index of entries read from a file, in which
// a value belongs to the section above it; values before the first section belong to none.
void regfileIndexEntries(RegfileDocument& document);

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
