// SPDX-License-Identifier: MIT
// The entries of the store file in memory: its lines in file order, each either a key's section
// line, a value with its type and bytes, or text the store does not understand. An entry is kept
// as a record of where its lines stand in the file's text, not as copies of them; a value read
// from the file is decoded from its lines when it is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

enum class RegfileEntryKind : std::uint8_t {
    Text,    // a line kept as it stands: blank, comment, header of another kind, or not understood
    Section, // a "[key path]" line, opening the section of that key
    Value,   // a value of the section above it
};

// An entry's lines without their line ends, as a view of the text they stand in.
struct RegfileLines {
    // From the beginning of the first line to the end of the last, the line ends between them
    // included.
    std::string_view text;
    std::uint32_t count = 0;
    // Whether a lone LF follows the text where it stands and no line in it ends in a carriage
    // return: the text and that LF are then the lines as they are written.
    bool asWritten = false;

    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t index) const;
    bool operator==(const std::vector<std::string>& lines) const;
};

// An entry as a reader sees it, made when it is asked for.
struct RegfileEntry {
    RegfileEntryKind kind = RegfileEntryKind::Text;
    // The entry's lines as they stood in the file; none for a value written by this program,
    // which is then written out in the store's own form.
    RegfileLines lines;
    std::string_view keyPath; // Section: the path between the brackets, in the lines' text
    RegfileValue value;       // Value
};

constexpr std::uint32_t regfileNoSetValue = static_cast<std::uint32_t>(-1);

// What is kept of an entry. A file of at most 16 MiB has fewer bytes and lines than 32 bits count.
struct RegfileRecord {
    const char* text = nullptr; // where the entry's lines begin
    std::uint32_t bytes = 0;    // the size of the lines' text
    std::uint32_t lineCount = 0;
    // Value: FNV-1a of its name in lower case, for the index (regfile_index.h).
    std::uint32_t nameHash = 0;
    // A value written by this program, which has no lines: its place in setValues.
    std::uint32_t setValue = regfileNoSetValue;
    RegfileEntryKind kind = RegfileEntryKind::Text;
    bool asWritten = false; // as RegfileLines::asWritten

    RegfileLines lines() const { return {{text, bytes}, lineCount, asWritten}; }
};

struct RegfileEntries {
    std::vector<RegfileRecord> records;
    std::deque<RegfileValue> setValues; // a deque, so that a value found stays where it is

    std::size_t size() const { return records.size(); }
    RegfileEntry operator[](std::size_t position) const;
    // The name of the value at position, without decoding its data.
    std::string valueName(std::size_t position) const;

    struct Iterator {
        const RegfileEntries* entries = nullptr;
        std::size_t position = 0;
        RegfileEntry operator*() const { return (*entries)[position]; }
        Iterator& operator++() { return ++position, *this; }
        bool operator!=(const Iterator& other) const { return position != other.position; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, records.size()}; }
};
