// SPDX-License-Identifier: MIT
// The round-trip property of the store file, shared by the fuzz target and the seed test.
#include "regfile_round_trip.h"

#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_write.h"

#include <cstdint>
#include <vector>

namespace {
constexpr std::string_view settingsKey =
    "HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane";

struct NamedValue {
    std::string keyPath;
    std::string name;
};

// Every value of the document with the key of its section.
std::vector<NamedValue> valuesOf(const RegfileDocument& document) {
    std::vector<NamedValue> values;
    // Carried from one entry to the next: a value belongs to the last section before it, and one
    // ahead of any section gets an empty path.
    std::string keyPath;
    for (const RegfileEntry& entry : document.entries) {
        if (entry.kind == RegfileEntryKind::Section)
            keyPath = entry.keyPath;
        else if (entry.kind == RegfileEntryKind::Value)
            values.push_back({keyPath, entry.value.name});
    }
    return values;
}

// Two missing values count as equal, one missing value as a difference. Names are not compared,
// since callers look both up by the same name.
bool sameValue(const RegfileValue* a, const RegfileValue* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->type == b->type && a->data == b->data;
}

// Walks only the values of before, so one that exists only in after is not reported here. Both
// sides go through regfileFindValue, so a repeated name is judged by the value that lookup picks.
std::string compareValues(const RegfileDocument& before, const RegfileDocument& after,
                          std::string_view except) {
    for (const NamedValue& value : valuesOf(before)) {
        if (value.name == except)
            continue;
        if (!sameValue(regfileFindValue(before, value.keyPath, value.name),
                       regfileFindValue(after, value.keyPath, value.name)))
            return "value \"" + value.name + "\" of [" + value.keyPath + "] changed";
    }
    return {};
}
} // namespace

std::string regfileRoundTripFault(std::string_view fileBytes) {
    RegfileDocument document = regfileParse(fileBytes);
    std::string text = regfileWrite(document);
    RegfileDocument reread = regfileParse(text);
    // Compared with the first written text, not with the input, whose layout the writer may
    // change.
    if (regfileWrite(reread) != text)
        return "writing what was read and read again gives another text";
    // Catches entries gained in the rewrite, which compareValues would not see.
    if (reread.entries.size() != document.entries.size())
        return "the written text reads back as another number of entries";
    if (std::string fault = compareValues(document, reread, {}); !fault.empty())
        return "after a rewrite, " + fault;

    RegfileValue added;
    added.name = "fuzz";
    added.type = regfileTypeDword;
    added.data = {1, 2, 3, 4};
    // This changes document itself, so the last comparison takes reread as its state before the
    // set. The name is left out there because the input may already hold a "fuzz" value with other
    // data.
    regfileSetValue(document, settingsKey, added);
    RegfileDocument changed = regfileParse(regfileWrite(document));
    if (!sameValue(regfileFindValue(changed, settingsKey, "fuzz"), &added))
        return "a value set does not read back";
    if (std::string fault = compareValues(reread, changed, "fuzz"); !fault.empty())
        return "after setting another value, " + fault;
    return {};
}
