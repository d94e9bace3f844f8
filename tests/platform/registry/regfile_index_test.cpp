// SPDX-License-Identifier: MIT
// Finding values in a document: the value a reader sees is the last one of its name in any
// section of its key, names and key paths match without regard to ASCII case, and values
// added anywhere are found afterwards while every other line keeps its place.
#include "platform/registry/regfile_document.h"
#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
// Runs lookups and changes against one sample document, parsed afresh by each test so that changes
// do not carry over. The helpers turn numbers into dword values and back, which lets a lookup be
// compared with a plain number. Lookups are checked first, then sets together with the exact text
// written afterwards, then many sets in turn across two keys, with the result parsed again.
const std::string key = "HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane";
const std::string other = "HKEY_CURRENT_USER\\Software\\Other";

// Least significant byte first, as the parser stores a dword: 1000 becomes e8 03 00 00.
std::vector<std::uint8_t> dword(std::uint32_t number) {
    return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
}

RegfileValue dwordValue(const std::string& name, std::uint32_t number) {
    RegfileValue value;
    value.name = name;
    value.type = regfileTypeDword;
    value.data = dword(number);
    return value;
}

// The dword a reader of the key sees under name, or -1 when there is none.
long long found(const RegfileDocument& document, const std::string& keyPath,
                const std::string& name) {
    const RegfileValue* value = regfileFindValue(document, keyPath, name);
    if (value == nullptr)
        return -1;
    // A value of another size gives -2, which tells it apart from a missing one and keeps the four
    // reads below inside the data.
    if (value->data.size() != 4)
        return -2;
    // The top byte is widened before its shift, so large numbers stay positive and cannot be taken
    // for -1 or -2: ff ff ff ff gives 4294967295.
    return value->data[0] | value->data[1] << 8 | value->data[2] << 16 |
           static_cast<long long>(value->data[3]) << 24;
}

// A key in three sections, another key between them, duplicates and names of mixed case.
const std::string file = "REGEDIT4\n\n"
                         "\"loose\"=dword:00000009\n"
                         "[" +
                         key +
                         "]\n"
                         "\"a\"=dword:00000001\n"
                         "\"Twice\"=dword:00000002\n"
                         "\"twice\"=dword:00000003\n"
                         "\n[" +
                         other +
                         "]\n"
                         "\"a\"=dword:00000004\n"
                         "\"only\"=dword:00000005\n"
                         "\n[" +
                         "hkey_current_user\\software\\PELLMARCH\\screensavers\\quorvane" +
                         "]\n"
                         "\"A\"=dword:00000006\n"
                         "; a comment inside\n"
                         "\"late\"=dword:00000007\n"
                         "\n[-" +
                         key +
                         "]\n"
                         "\"deleted\"=dword:00000008\n"
                         "\n";

TEST(RegfileIndex, AReaderSeesTheLastValueOfANameInAnySectionOfItsKey) {
    RegfileDocument document = regfileParse(file);
    struct Case {
        // A reference is enough even for the rows built from temporaries: brace initialization of
        // an aggregate extends their life to that of the array.
        const std::string& keyPath;
        const char* name;
        long long expected;
    };
    const std::string upperKey = "HKEY_CURRENT_USER\\SOFTWARE\\Pellmarch\\ScreenSavers\\QUORVANE";
    // For key, "a" is 1 in its first section and "A" is 6 in its second, so both spellings give 6.
    // "loose" stands above any section and "deleted" under a [-key] line, so neither belongs to
    // the key.
    const Case cases[] = {
        {key, "a", 6},
        {key, "A", 6},
        {upperKey, "a", 6},
        {key, "twice", 3},
        {key, "TWICE", 3},
        {key, "late", 7},
        {key, "only", -1},
        {key, "loose", -1},
        {key, "deleted", -1},
        {other, "a", 4},
        {other, "ONLY", 5},
        {other, "late", -1},
        {key + "\\Sub", "a", -1},
        {"HKEY_CURRENT_USER\\Software", "a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(document, c.keyPath, c.name), c.expected) << c.keyPath << " " << c.name;
    // This key has no section of its own; it exists because sections below it do.
    EXPECT_TRUE(regfileHasKey(document, "hkey_current_user\\SOFTWARE"));
    EXPECT_FALSE(regfileHasKey(document, key + "\\Sub"));
}

TEST(RegfileIndex, SettingReplacesTheValueAReaderSeesAndAddsAtTheEndOfTheLastSection) {
    RegfileDocument document = regfileParse(file);
    // Of the two lines with this name the later one is replaced and takes the new spelling, while
    // "Twice" keeps its 2.
    EXPECT_TRUE(regfileSetValue(document, key, dwordValue("TWICE", 30)));
    EXPECT_TRUE(regfileSetValue(document, key, dwordValue("a", 60)));
    // The stored name is "only", and since nothing is changed its spelling stays too, as the text
    // below shows.
    EXPECT_FALSE(regfileSetValue(document, other, dwordValue("Only", 5))) << "same type, bytes";
    // The key's last section is the one in lower case, so the value goes after "late" and before
    // the blank line that closes the section.
    EXPECT_TRUE(regfileSetValue(document, key, dwordValue("new", 10)));
    EXPECT_TRUE(regfileSetValue(document, other, dwordValue("new", 11)));
    EXPECT_TRUE(regfileSetValue(document, key, dwordValue("newer", 13)));
    // No section exists for this key, so one is added at the end of the file.
    EXPECT_TRUE(regfileSetValue(document, key + "\\Sub", dwordValue("x", 12)));
    EXPECT_EQ(found(document, key, "twice"), 30);
    EXPECT_EQ(found(document, key, "a"), 60);
    EXPECT_EQ(found(document, key, "NEW"), 10);
    EXPECT_EQ(found(document, other, "new"), 11);
    EXPECT_EQ(found(document, key + "\\sub", "X"), 12);
    EXPECT_EQ(found(document, other, "a"), 4);
    // Comparing the whole text also shows what must not move: the loose value, the comment, the
    // deleted section and the blank lines. The new numbers appear in hexadecimal, 30 as 1e and 60
    // as 3c.
    EXPECT_EQ(regfileWrite(document),
              "REGEDIT4\n\n"
              "\"loose\"=dword:00000009\n"
              "[" +
                  key +
                  "]\n"
                  "\"a\"=dword:00000001\n"
                  "\"Twice\"=dword:00000002\n"
                  "\"TWICE\"=dword:0000001e\n"
                  "\n[" +
                  other +
                  "]\n"
                  "\"a\"=dword:00000004\n"
                  "\"only\"=dword:00000005\n"
                  "\"new\"=dword:0000000b\n"
                  "\n[hkey_current_user\\software\\PELLMARCH\\screensavers\\quorvane]\n"
                  "\"a\"=dword:0000003c\n"
                  "; a comment inside\n"
                  "\"late\"=dword:00000007\n"
                  "\"new\"=dword:0000000a\n"
                  "\"newer\"=dword:0000000d\n"
                  "\n[-" +
                  key +
                  "]\n"
                  "\"deleted\"=dword:00000008\n"
                  "\n"
                  "[" +
                  key +
                  "\\Sub]\n"
                  "\"x\"=dword:0000000c\n");
}

// Each addition pushes down the lines after it, so lookups made later must still land on the right
// value once positions have shifted a thousand times.
TEST(RegfileIndex, ManyValuesAddedBetweenOtherKeysAreAllFound) {
    RegfileDocument document = regfileParse(file);
    constexpr std::uint32_t added = 500;
    for (std::uint32_t i = 0; i < added; ++i) {
        // Into the key's last section, in the middle of the file, and into the other key's.
        EXPECT_TRUE(regfileSetValue(document, key, dwordValue("v" + std::to_string(i), i)));
        // The same names go into both keys with numbers 1000 apart, so a value found under the
        // wrong key is noticed.
        EXPECT_TRUE(
            regfileSetValue(document, other, dwordValue("V" + std::to_string(i), 1000 + i)));
    }
    for (std::uint32_t i = 0; i < added; ++i) {
        // Looked up in the opposite case to the one each was added with.
        ASSERT_EQ(found(document, key, "V" + std::to_string(i)), i) << i;
        ASSERT_EQ(found(document, other, "v" + std::to_string(i)), 1000 + i) << i;
    }
    EXPECT_EQ(found(document, key, "late"), 7);
    EXPECT_EQ(found(document, key, "twice"), 3);
    EXPECT_EQ(found(document, other, "only"), 5);
    // The steps of 37 sample 14 of the 500 values, enough to show that the written text carries
    // them.
    RegfileDocument reread = regfileParse(regfileWrite(document));
    for (std::uint32_t i = 0; i < added; i += 37)
        EXPECT_EQ(found(reread, key, "v" + std::to_string(i)), i) << i;
    // Writing what was read back gives the same text, so a further round changes nothing.
    EXPECT_EQ(regfileWrite(reread), regfileWrite(document));
}
} // namespace
