// SPDX-License-Identifier: MIT
// The flat value index: FNV-1a of the lower-case name, with the key's number mixed in as
// MurmurHash3 finishes its hash, linear probing, and the table doubled when three quarters full.
#include "platform/registry/regfile_index.h"

#include "platform/registry/regfile_entries.h"

#include <string>

namespace {
constexpr std::size_t firstSlotCount = 64;
// How many values ahead of the one being placed the slot of one is fetched: enough to cover
// the wait for memory, as a table of a large file does not fit in the caches.
constexpr std::size_t prefetchDistance = 16;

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

std::uint32_t slotHash(std::uint32_t key, std::uint32_t nameHash) {
    std::uint32_t hash = nameHash ^ (key * 2654435761u);
    // FNV's low bits, which pick the slot, follow the last characters too closely: mixed.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

// The slot that holds the key's value that isSameName(its entry) tells has the name sought, or
// the free slot where it would go. Names are compared only where the hash and key match.
template <typename IsSameName>
std::size_t slotOf(const RegfileValueIndex& index, std::uint32_t hash, std::uint32_t key,
                   IsSameName isSameName) {
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const RegfileIndexSlot& s = index.slots[slot];
        if (s.entry == 0 || (s.hash == hash && s.key == key && isSameName(s.entry - 1)))
            return slot;
    }
}

void resize(RegfileValueIndex& index, std::size_t slotCount) {
    std::vector<RegfileIndexSlot> old = std::move(index.slots);
    index.slots.assign(slotCount, RegfileIndexSlot{});
    const std::size_t mask = index.slots.size() - 1;
    for (const RegfileIndexSlot& s : old) {
        if (s.entry == 0)
            continue;
        std::size_t slot = s.hash & mask;
        while (index.slots[slot].entry != 0)
            slot = (slot + 1) & mask;
        index.slots[slot] = s;
    }
}

// Makes room for count more values, keeping the table at most three quarters full: a smaller
// table of a large file costs fewer misses of the caches than the longer probes it makes.
void reserve(RegfileValueIndex& index, std::size_t count) {
    std::size_t slotCount = index.slots.empty() ? firstSlotCount : index.slots.size();
    while ((index.used + count) * 4 > slotCount * 3)
        slotCount *= 2;
    if (slotCount != index.slots.size())
        resize(index, slotCount);
}

void place(RegfileValueIndex& index, const RegfileEntries& entries, std::uint32_t hash,
           std::uint32_t key, std::size_t entry) {
    auto isSameName = [&](std::size_t other) {
        return sameName(entries.valueName(other), entries.valueName(entry));
    };
    RegfileIndexSlot& s = index.slots[slotOf(index, hash, key, isSameName)];
    if (s.entry == 0)
        ++index.used;
    s = RegfileIndexSlot{hash, key, static_cast<std::uint32_t>(entry + 1)};
}
} // namespace

std::uint32_t regfileNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 16777619u;
    }
    return hash;
}

std::size_t regfileIndexFind(const RegfileValueIndex& index, const RegfileEntries& entries,
                             std::uint32_t key, std::string_view name) {
    if (index.slots.empty())
        return regfileNoEntry;
    auto isSameName = [&](std::size_t other) { return sameName(entries.valueName(other), name); };
    const RegfileIndexSlot& s =
        index.slots[slotOf(index, slotHash(key, regfileNameHash(name)), key, isSameName)];
    return s.entry == 0 ? regfileNoEntry : s.entry - 1;
}

void regfileIndexSetAll(RegfileValueIndex& index, const RegfileEntries& entries,
                        const std::vector<RegfileIndexedValue>& values) {
    reserve(index, values.size());
    auto hashOf = [&](const RegfileIndexedValue& value) {
        return slotHash(value.key, entries.records[value.entry].nameHash);
    };
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i + prefetchDistance < values.size())
            __builtin_prefetch(&index.slots[hashOf(values[i + prefetchDistance]) & mask]);
        place(index, entries, hashOf(values[i]), values[i].key, values[i].entry);
    }
}

void regfileIndexSet(RegfileValueIndex& index, const RegfileEntries& entries, std::uint32_t key,
                     std::size_t entry) {
    reserve(index, 1);
    place(index, entries, slotHash(key, entries.records[entry].nameHash), key, entry);
}

void regfileIndexShiftFrom(RegfileValueIndex& index, std::size_t position) {
    for (RegfileIndexSlot& s : index.slots) {
        if (s.entry != 0 && s.entry - 1 >= position)
            ++s.entry;
    }
}
