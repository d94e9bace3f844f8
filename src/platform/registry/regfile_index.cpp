// SPDX-License-Identifier: MIT
// The flat value index: FNV-1a of the lower-case name and the key's number, mixed as
// MurmurHash3 finishes its hash, linear probing, and the table doubled when half full.
#include "platform/registry/regfile_index.h"

#include "platform/registry/regfile_document.h"

namespace {
constexpr std::size_t firstSlotCount = 64;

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

std::uint32_t slotHash(std::uint32_t key, std::string_view name) {
    std::uint32_t hash = 2166136261u ^ (key * 2654435761u);
    for (char c : name) {
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 16777619u;
    }
    // FNV's low bits, which pick the slot, follow the last characters too closely: mixed.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

// The slot that holds the key's value of that name, or the free slot where it would go.
std::size_t slotOf(const RegfileValueIndex& index, const std::vector<RegfileEntry>& entries,
                   std::uint32_t hash, std::uint32_t key, std::string_view name) {
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const RegfileIndexSlot& s = index.slots[slot];
        if (s.entry == 0 ||
            (s.hash == hash && s.key == key && sameName(entries[s.entry - 1].value.name, name)))
            return slot;
    }
}

void grow(RegfileValueIndex& index) {
    std::vector<RegfileIndexSlot> old = std::move(index.slots);
    index.slots.assign(old.empty() ? firstSlotCount : old.size() * 2, RegfileIndexSlot{});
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
} // namespace

std::size_t regfileIndexFind(const RegfileValueIndex& index,
                             const std::vector<RegfileEntry>& entries, std::uint32_t key,
                             std::string_view name) {
    if (index.slots.empty())
        return regfileNoEntry;
    const RegfileIndexSlot& s = index.slots[slotOf(index, entries, slotHash(key, name), key, name)];
    return s.entry == 0 ? regfileNoEntry : s.entry - 1;
}

void regfileIndexSet(RegfileValueIndex& index, const std::vector<RegfileEntry>& entries,
                     std::uint32_t key, std::size_t entry) {
    if ((index.used + 1) * 2 > index.slots.size())
        grow(index);
    const std::string_view name = entries[entry].value.name;
    const std::uint32_t hash = slotHash(key, name);
    RegfileIndexSlot& s = index.slots[slotOf(index, entries, hash, key, name)];
    if (s.entry == 0)
        ++index.used;
    s = RegfileIndexSlot{hash, key, static_cast<std::uint32_t>(entry + 1)};
}

void regfileIndexShiftFrom(RegfileValueIndex& index, std::size_t position) {
    for (RegfileIndexSlot& s : index.slots) {
        if (s.entry != 0 && s.entry - 1 >= position)
            ++s.entry;
    }
}
