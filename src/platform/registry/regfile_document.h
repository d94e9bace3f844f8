// The store file in memory: its lines in file order, each either a key's section line, a value
// with its type and bytes, or text the store does not understand. Everything read is kept, so a
// rewrite gives back every line as it stood except the values that were changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    std::vector<RegfileEntry> entries; // the file's lines after its header line, if it had one
};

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
