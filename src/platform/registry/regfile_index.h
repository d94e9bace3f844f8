// SPDX-License-Identifier: MIT
// The index of a document's values: from a key and a value name, compared without regard to
// ASCII case, to the entry a reader sees. One flat table with open addressing, so that
// building it for a file of half a million values costs a pass over the file, not half a
// million allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct RegfileEntries;

struct RegfileIndexSlot {
    std::uint32_t hash = 0;
    std::uint32_t key = 0;   // the key's number in the document
    std::uint32_t entry = 0; // 0 for a free slot, else the entry's position + 1 (a file of at
                             // most 16 MiB has fewer lines)
};

struct RegfileValueIndex {
    std::vector<RegfileIndexSlot> slots; // a power of two of them, or none
    std::size_t used = 0;
};

constexpr std::size_t regfileNoEntry = static_cast<std::size_t>(-1);

// The hash of a value name that a record keeps (RegfileRecord::nameHash).
std::uint32_t regfileNameHash(std::string_view name);

// The entry of the value of that name in the key, or regfileNoEntry.
std::size_t regfileIndexFind(const RegfileValueIndex& index, const RegfileEntries& entries,
                             std::uint32_t key, std::string_view name);

struct RegfileIndexedValue {
    std::uint32_t key = 0;   // the key's number in the document
    std::uint32_t entry = 0; // the entry's position
};

// Indexes the values in their order, as regfileIndexSet on each in turn does, with the table
// sized for all of them at once and each slot fetched from memory while earlier ones are filled.
void regfileIndexSetAll(RegfileValueIndex& index, const RegfileEntries& entries,
                        const std::vector<RegfileIndexedValue>& values);

// Makes entry the one found for its value's name in the key, in place of any before it.
void regfileIndexSet(RegfileValueIndex& index, const RegfileEntries& entries, std::uint32_t key,
                     std::size_t entry);

// Every entry from position on has moved one further.
void regfileIndexShiftFrom(RegfileValueIndex& index, std::size_t position);
