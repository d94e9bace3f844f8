// SPDX-License-Identifier: MIT
// An entry's lines, found one by one in the text they stand in, and entries made from their
// records.
#include "platform/registry/regfile_entries.h"

#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_text.h"

// Turns the compact records into lines, entries and names on request. Lines are found by scanning
// the text from its start, and a value is copied from setValues or decoded from its lines. No
// result is kept here, so each access repeats the work.
std::string_view RegfileLines::operator[](std::size_t index) const {
    RegfileLine line = regfileLineAt(text, 0);
    // Index 2 follows next twice; the index is not checked against count.
    for (; index > 0; --index)
        line = regfileLineAt(text, line.next);
    return line.text;
}

bool RegfileLines::operator==(const std::vector<std::string>& lines) const {
    // Equal counts let the loop below step through the text without passing its last line.
    if (lines.size() != count)
        return false;
    std::size_t position = 0;
    for (const std::string& expected : lines) {
        RegfileLine line = regfileLineAt(text, position);
        if (line.text != expected)
            return false;
        position = line.next;
    }
    return true;
}

RegfileEntry RegfileEntries::operator[](std::size_t position) const {
    const RegfileRecord& record = records[position];
    RegfileEntry entry;
    entry.kind = record.kind;
    entry.lines = record.lines();
    if (record.kind == RegfileEntryKind::Section)
        entry.keyPath = regfileSectionPath(entry.lines[0]);
    else if (record.kind == RegfileEntryKind::Value)
        entry.value = record.setValue != regfileNoSetValue ? setValues[record.setValue]
                                                           : regfileReadValue(entry.lines);
    return entry;
}

std::string RegfileEntries::valueName(std::size_t position) const {
    const RegfileRecord& record = records[position];
    // Tested first, because a value set by the program has no first line to read.
    if (record.setValue != regfileNoSetValue)
        return setValues[record.setValue].name;
    return regfileReadValueName(record.lines()[0]);
}
