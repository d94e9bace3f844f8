// SPDX-License-Identifier: MIT
// The store file's parser: each value form a registry editor writes, the lines it must refuse
// (and keep as text), sections, and the encodings.
#include "platform/registry/regfile_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
// Parses small texts and checks the result from two sides: the entries, which keep each line as it
// was read, and regfileFindValue, which shows what a reader of a key would get. Single value lines
// are covered by a table that runs through one parameterized test. The tests after it cover what
// needs several lines or a whole file: continued hex data, sections, the existence of keys, and
// encodings. A refused line must not disturb the lines around it.
const std::string key = "HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane";

// For a line kept as text, name is still looked up, to show that nothing is found under it, and
// data is not used.
struct ValueCase {
    const char* line;
    const char* name;
    std::optional<std::uint32_t> type; // nothing: the line is no value and is kept as text
    std::vector<std::uint8_t> data;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the line under test
// instead of the struct's raw bytes.
void PrintTo(const ValueCase& valueCase, std::ostream* out) {
    *out << valueCase.line;
}

class ValueLine : public ::testing::TestWithParam<ValueCase> {};

// A dword takes one to eight hex digits and is stored low byte first, so nine digits are refused.
// A hex item has one or two digits, and the number in hex(...) is hexadecimal too, so B is type
// 11. Strings gain a closing zero byte, which makes "" one byte long, and @ stands for the empty
// name. A backslash before n is refused, as is text after the closing quote.
const ValueCase valueCases[] = {
    {"\"Mode\"=dword:00000002", "Mode", 4, {2, 0, 0, 0}},
    {"\"Mode\"=dword:2", "Mode", 4, {2, 0, 0, 0}},
    {"\"Mode\"=DWORD:DeadBeef", "Mode", 4, {0xef, 0xbe, 0xad, 0xde}},
    {"\"Mode\" = dword:1 ", "Mode", 4, {1, 0, 0, 0}},
    {"\"Mode\"=dword:123456789", "Mode", std::nullopt, {}},
    {"\"Mode\"=dword:", "Mode", std::nullopt, {}},
    {"\"Mode\"=dword:12 34", "Mode", std::nullopt, {}},
    {"\"b\"=hex:01,2,ff", "b", 3, {1, 2, 0xff}},
    {"\"b\"=hex: 01 , 02 ,03", "b", 3, {1, 2, 3}},
    {"\"b\"=hex:", "b", 3, {}},
    {"\"b\"=hex:123", "b", std::nullopt, {}},
    {"\"b\"=hex:0g", "b", std::nullopt, {}},
    {"\"b\"=hex:01;02", "b", std::nullopt, {}},
    {"\"e\"=hex(2):41,00", "e", 2, {0x41, 0}},
    {"\"q\"=HEX(B):01,02,03,04,05,06,07,08", "q", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"\"n\"=hex(0):", "n", 0, {}},
    {"\"n\"=hex(123456789):00", "n", std::nullopt, {}},
    {"\"n\"=hex(4:00", "n", std::nullopt, {}},
    {"\"s\"=\"text\"", "s", 1, {'t', 'e', 'x', 't', 0}},
    {"\"s\"=\"\"", "s", 1, {0}},
    {"\"s\"=\"a\\\\b\\\"c\"", "s", 1, {'a', '\\', 'b', '"', 'c', 0}},
    {"\"a\\\"b\"=dword:1", "a\"b", 4, {1, 0, 0, 0}},
    {"\"s\"=\"bad\\n\"", "s", std::nullopt, {}},
    {"\"s\"=\"open", "s", std::nullopt, {}},
    {"\"s\"=\"x\" y", "s", std::nullopt, {}},
    {"@=\"default\"", "", 1, {'d', 'e', 'f', 'a', 'u', 'l', 't', 0}},
    {"\"gone\"=-", "gone", std::nullopt, {}},
    {"\"x\"", "x", std::nullopt, {}},
    {"\"x\"=other:1", "x", std::nullopt, {}},
};

INSTANTIATE_TEST_SUITE_P(Regfile, ValueLine, ::testing::ValuesIn(valueCases));

TEST_P(ValueLine, ParsesOrIsKeptAsText) {
    const ValueCase& c = GetParam();
    // The header makes no entry, so entry 0 is the section and entry 1 is the line under test.
    RegfileDocument document = regfileParse("REGEDIT4\n[" + key + "]\n" + c.line + "\n");
    ASSERT_EQ(document.entries.size(), 2u);
    const RegfileEntry& entry = document.entries[1];
    // The raw line is kept even when it parsed, which lets a writer give it back unchanged.
    EXPECT_EQ(entry.lines, std::vector<std::string>{c.line});
    const RegfileValue* value = regfileFindValue(document, key, c.name);
    if (!c.type) {
        EXPECT_EQ(entry.kind, RegfileEntryKind::Text);
        EXPECT_EQ(value, nullptr);
        return;
    }
    // Has to be an ASSERT, since the next lines read through the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, *c.type);
    EXPECT_EQ(value->data, c.data);
}

TEST(RegfileParse, HexDataGoesOnOverLinesEndingInABackslash) {
    RegfileDocument document = regfileParse("[" + key +
                                            "]\r\n\"b\"=hex:01,02,\\\r\n  03,04,\\\r\n"
                                            "  05\r\n\"after\"=dword:7\r\n");
    const RegfileValue* b = regfileFindValue(document, key, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // The section, the value with its three lines, and the value after it: a continued value is
    // one entry.
    ASSERT_EQ(document.entries.size(), 3u);
    EXPECT_EQ(document.entries[1].lines.size(), 3u);
    ASSERT_NE(regfileFindValue(document, key, "after"), nullptr);

    // The second line is no hex data, so the whole value is refused. Its two lines become separate
    // text entries, and "after" is still read as a value of its own.
    RegfileDocument broken =
        regfileParse("[" + key + "]\n\"b\"=hex:01,\\\n  zz\n\"after\"=dword:7\n");
    EXPECT_EQ(regfileFindValue(broken, key, "b"), nullptr);
    ASSERT_EQ(broken.entries.size(), 4u) << "the broken lines are kept one by one";
    EXPECT_EQ(broken.entries[1].lines, std::vector<std::string>{"\"b\"=hex:01,\\"});
    EXPECT_NE(regfileFindValue(broken, key, "after"), nullptr);

    // The three ways to break off: the file ends after the line break, a blank line follows, or
    // the file ends right at the backslash.
    for (const char* cutShort : {"\"b\"=hex:01,\\\n", "\"b\"=hex:01,\\\n\n", "\"b\"=hex:01,\\"}) {
        RegfileDocument cut = regfileParse("[" + key + "]\n" + cutShort);
        EXPECT_EQ(regfileFindValue(cut, key, "b"), nullptr)
            << "a list that goes on into nothing is broken: " << cutShort;
    }
}

TEST(RegfileParse, ValuesBelongToTheSectionAboveThem) {
    // The key has two live sections, one in other case, with another key and a deletion between
    // them. The values "b" and "c" must not leak into it from there.
    RegfileDocument document =
        regfileParse("\"loose\"=dword:1\n"
                     "[hkey_current_user\\SOFTWARE\\pellmarch\\screensavers\\quorvane]\n"
                     "\"a\"=dword:1\n"
                     "[HKEY_CURRENT_USER\\Software\\Other]\n"
                     "\"b\"=dword:2\n"
                     "[-" +
                     key +
                     "]\n"
                     "\"c\"=dword:3\n"
                     "[" +
                     key +
                     "]\n"
                     "\"a\"=dword:4\n");
    EXPECT_EQ(regfileFindValue(document, key, "loose"), nullptr);
    EXPECT_EQ(regfileFindValue(document, key, "b"), nullptr);
    EXPECT_EQ(regfileFindValue(document, key, "c"), nullptr);
    const RegfileValue* a = regfileFindValue(document, key, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data[0], 4) << "the last of a name wins, over sections of the same key";
}

TEST(RegfileParse, AKeyExistsWhenItOrAKeyBelowItHasASection) {
    RegfileDocument document = regfileParse("REGEDIT4\n[" + key + "\\Sub]\n");
    EXPECT_TRUE(regfileHasKey(document, key));
    EXPECT_TRUE(regfileHasKey(document, key + "\\sub"));
    EXPECT_FALSE(regfileHasKey(document, key + "\\Sub\\Deeper"));
    // Sharing the first characters is not enough; a backslash has to separate the parts.
    EXPECT_FALSE(regfileHasKey(document, key + "Sub"));
    // A deletion line alone does not make its key exist.
    EXPECT_FALSE(regfileHasKey(regfileParse("[-" + key + "]\n"), key));
}

TEST(RegfileParse, ReadsUtf16ExportsAndUtf8WithOrWithoutByteOrderMark) {
    // The last character lies outside the 16-bit range and takes two units, so the parser has to
    // join a surrogate pair.
    std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n[" +
                          std::u16string(key.begin(), key.end()) +
                          u"]\r\n\"s\"=\"\u00e9\U0001F600\"\r\n";
    std::string bytes = "\xFF\xFE";
    // Low byte first, to match the byte order mark FF FE.
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const std::string utf8 = "\xC3\xA9\xF0\x9F\x98\x80";
    std::vector<std::uint8_t> expected(utf8.begin(), utf8.end());
    expected.push_back(0);
    // One content in three wrappings: UTF-16, UTF-8 with a mark and header, and UTF-8 with neither
    // and no final line break.
    for (const std::string& file :
         {bytes, "\xEF\xBB\xBFREGEDIT4\n[" + key + "]\n\"s\"=\"" + utf8 + "\"\n",
          "[" + key + "]\n\"s\"=\"" + utf8 + "\""}) {
        RegfileDocument document = regfileParse(file);
        const RegfileValue* s = regfileFindValue(document, key, "s");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->data, expected);
        for (const RegfileEntry& entry : document.entries) {
            // A byte order mark left on the first line would keep the header from being
            // recognized.
            EXPECT_NE(entry.lines[0], "REGEDIT4");
            EXPECT_NE(entry.lines[0], "Windows Registry Editor Version 5.00");
        }
    }
}

TEST(RegfileParse, KeepsMalformedUtf16) {
    // A lone high surrogate, then an odd last byte.
    RegfileDocument document = regfileParse(std::string("\xFF\xFE\x00\xD8x\x00y", 7));
    ASSERT_EQ(document.entries.size(), 1u);
    // The surrogate is encoded like any other three-byte character, D800 as ED A0 80, and the odd
    // byte is kept as it is.
    EXPECT_EQ(document.entries[0].lines[0], "\xED\xA0\x80xy");
}
} // namespace
