// SPDX-License-Identifier: MIT
// The store file's writer: lines read are written back as they stood, values set are written
// in the store's own form, and that form reads back as the same type and bytes.
#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_write.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Checks the writer mostly by comparing whole texts, because the promise is about every line and
// not just the values. Files are parsed and written back unchanged, single values are turned into
// lines, and values are set in a document to see where their lines land. Long data is also parsed
// again to show that wrapping loses nothing.
const std::string key = "HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane";

RegfileValue valueOf(const char* name, std::uint32_t type, std::vector<std::uint8_t> data) {
    RegfileValue value;
    value.name = name;
    value.type = type;
    value.data = std::move(data);
    return value;
}

TEST(RegfileWrite, WritesWhatWasReadAsItStood) {
    // The last text is given with its length, 21, because it contains a zero byte that would
    // otherwise end it.
    const std::string files[] = {
        "",
        "REGEDIT4\n",
        "REGEDIT4\n\n[" + key + "]\n\"Mode\"=dword:2\n; note\n\"b\"=hex:01,\\\n 02\n",
        "garbage\n[[\n\"x\"=dword:1\n[-" + key + "]\n[HKEY_LOCAL_MACHINE\\X]\n@=\"y\"\n",
        std::string("REGEDIT4\n\0\x01\xff\n\ttabbed\n", 21),
    };
    for (const std::string& file : files) {
        // The rfind call at position 0 tests for a prefix. A text without the header gains one, so
        // the empty text becomes the header line alone.
        std::string expected = file.rfind("REGEDIT4\n", 0) == 0 ? file : "REGEDIT4\n" + file;
        EXPECT_EQ(regfileWrite(regfileParse(file)), expected);
    }
    // The other header is replaced, CRLF becomes LF, and the last line gets the line break it
    // lacked.
    EXPECT_EQ(regfileWrite(regfileParse("Windows Registry Editor Version 5.00\r\n\r\nx\r\ny")),
              "REGEDIT4\n\nx\ny\n");
}

struct FormCase {
    RegfileValue value;
    std::vector<std::string> lines;
};

TEST(RegfileWrite, WritesEachValueInOneForm) {
    // The short forms are used where they lose nothing. Type 4 needs exactly four bytes for dword,
    // so three bytes become hex(4). A string needs one zero byte, at its end, and here plain ASCII
    // before it; otherwise it becomes hex(1), as 61 without its zero does.
    const FormCase cases[] = {
        {valueOf("Mode", 4, {2, 0, 0, 0}), {"\"Mode\"=dword:00000002"}},
        {valueOf("Mode", 4, {2, 0, 0}), {"\"Mode\"=hex(4):02,00,00"}},
        {valueOf("s", 1, {'a', '"', '\\', 0}), {"\"s\"=\"a\\\"\\\\\""}},
        {valueOf("s", 1, {'a'}), {"\"s\"=hex(1):61"}},
        {valueOf("s", 1, {0xc3, 0xa9, 0}), {"\"s\"=hex(1):c3,a9,00"}},
        {valueOf("s", 1, {'a', 0, 'b', 0}), {"\"s\"=hex(1):61,00,62,00"}},
        {valueOf("b", 3, {}), {"\"b\"=hex:"}},
        {valueOf("", 3, {0xff}), {"@=hex:ff"}},
        {valueOf("q\"\\", 11, {1}), {"\"q\\\"\\\\\"=hex(b):01"}},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(regfileValueLines(c.value), c.lines);
}

TEST(RegfileWrite, WrapsLongHexDataAsARegistryEditorDoes) {
    std::vector<std::uint8_t> data(200);
    // The cast wraps at 256, and as 7 is odd the 200 bytes all differ, so a lost or swapped one
    // shows.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    RegfileDocument document;
    regfileSetValue(document, key, valueOf("blob", 3, data));
    std::string text = regfileWrite(document);
    std::size_t lineCount = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line); ++lineCount)
        EXPECT_LE(line.size(), 80u) << line;
    // 200 bytes at about three characters each come to some 600, which needs at least eight lines
    // of 80, and the header and section lines come on top.
    EXPECT_GT(lineCount, 8u);
    RegfileDocument reread = regfileParse(text);
    const RegfileValue* blob = regfileFindValue(reread, key, "blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->data, data);
}

TEST(RegfileWrite, SetValuesGoToTheirPlace) {
    RegfileDocument document =
        regfileParse("REGEDIT4\n\n[" + key +
                     "]\n\"a\"=dword:1\n; about a\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Other]\n\"a\"=dword:5\n");
    // The line stays "dword:1" in the file; it takes the full eight digits once the value is set
    // to 9.
    EXPECT_FALSE(regfileSetValue(document, key, valueOf("A", 4, {1, 0, 0, 0})))
        << "the same type and bytes change nothing";
    EXPECT_TRUE(regfileSetValue(document, key, valueOf("a", 4, {9, 0, 0, 0})));
    // Goes right after the section's last value, so the comment and the blank line stay below it.
    EXPECT_TRUE(regfileSetValue(document, key, valueOf("new", 4, {3, 0, 0, 0})));
    EXPECT_TRUE(regfileSetValue(document, key + "\\Sub", valueOf("deep", 3, {7})));
    EXPECT_EQ(regfileWrite(document), "REGEDIT4\n\n[" + key +
                                          "]\n\"a\"=dword:00000009\n\"new\"=dword:00000003\n"
                                          "; about a\n\n"
                                          "[HKEY_CURRENT_USER\\Software\\Other]\n\"a\"=dword:5\n"
                                          "\n[" +
                                          key + "\\Sub]\n\"deep\"=hex:07\n");
}

TEST(RegfileWrite, AnEmptyStoreGetsAHeaderABlankLineAndTheKey) {
    RegfileDocument document;
    EXPECT_TRUE(regfileAddKey(document, key));
    // The key is there already, so the second call reports no change and adds no second section.
    EXPECT_FALSE(regfileAddKey(document, key));
    EXPECT_EQ(regfileWrite(document), "REGEDIT4\n\n[" + key + "]\n");
}
} // namespace
