// SPDX-License-Identifier: MIT
// The writer of the store file.
#include "platform/registry/regfile_write.h"

#include "platform/registry/regfile_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {
// Turns a RegfileDocument back into store text, the header line first and then the records in
// order. regfileWrite gathers text that can go out unchanged into runs and copies them in blocks,
// sends values that were set through regfileValueLines, and copies other text line by line with
// fresh LFs. regfileValueLines picks a form by type and data, and hexLines wraps the hex forms.
constexpr std::string_view header = "REGEDIT4";
constexpr std::size_t dwordSize = 4;
// A hex line is broken before it would pass this many characters, the continuation included.
constexpr std::size_t hexLineWidth = 80;
constexpr std::string_view continuationIndent = "  ";

// A backslash goes before each backslash and quote, so that a quote inside the text cannot end it:
// a\b becomes "a\\b". Other bytes pass unchanged, so line breaks must be kept out by the caller.
std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    return result + "\"";
}

// Whether the data is a string the quoted form keeps exactly: printable ASCII and one final NUL.
bool isPlainString(const std::vector<std::uint8_t>& data) {
    if (data.empty() || data.back() != 0)
        return false;
    // The final NUL is left out of this check, but an earlier one is below 0x20 and fails it. So
    // 68 69 00 is written as "hi", while 68 69 without a NUL takes the hex form.
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] < 0x20 || data[i] > 0x7E)
            return false;
    }
    return true;
}

std::string hexByte(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

// Breaks fall only between bytes. After the 8 characters of "a"=hex: come 23 pieces of three, 77
// in all; one more with its backslash would make 81. Empty data gives the prefix alone.
std::vector<std::string> hexLines(std::string prefix, const std::vector<std::uint8_t>& data) {
    std::vector<std::string> lines;
    std::string line = std::move(prefix);
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::string piece = hexByte(data[i]);
        bool last = i + 1 == data.size();
        if (!last)
            piece += ',';
        // Room for the piece and, unless it is the last, a backslash after it.
        if (line.size() + piece.size() + (last ? 0 : 1) > hexLineWidth &&
            line.size() > continuationIndent.size()) {
            // A prefix already too long for a byte gets just the backslash, and the bytes begin on
            // the next line.
            lines.push_back(line + "\\");
            line = std::string(continuationIndent);
        }
        line += piece;
    }
    lines.push_back(line);
    return lines;
}
} // namespace

std::vector<std::string> regfileValueLines(const RegfileValue& value) {
    std::string name = value.name.empty() ? "@" : quoted(value.name);
    if (value.type == regfileTypeDword && value.data.size() == dwordSize) {
        std::uint32_t number = 0;
        // The first byte is the lowest: 01 02 00 00 becomes dword:00000201.
        for (std::size_t i = 0; i < dwordSize; ++i)
            number |= static_cast<std::uint32_t>(value.data[i]) << (8 * i);
        char text[16];
        std::snprintf(text, sizeof text, "%08x", number);
        return {name + "=dword:" + text};
    }
    if (value.type == regfileTypeString && isPlainString(value.data)) {
        std::string_view content(reinterpret_cast<const char*>(value.data.data()),
                                 value.data.size() - 1);
        return {name + "=" + quoted(content)};
    }
    if (value.type == regfileTypeBinary)
        return hexLines(name + "=hex:", value.data);
    char type[16];
    // The type is written in hexadecimal, so type 16 gives hex(10):.
    std::snprintf(type, sizeof type, "%x", value.type);
    return hexLines(name + "=hex(" + type + "):", value.data);
}

std::string regfileWrite(const RegfileDocument& document) {
    std::string text(header);
    text += '\n';
    if (!document.texts.empty())
        text.reserve(text.size() + document.texts.front()->size() + 1);
    // Lines that go out as they stand in the file's text, with their LFs, are copied in runs.
    std::string_view run;
    auto flush = [&text, &run] {
        text += run;
        run = {};
    };
    for (const RegfileRecord& record : document.entries.records) {
        const RegfileLines lines = record.lines();
        if (lines.asWritten) {
            // A record joins the run only if it starts right after the LF of the one before;
            // otherwise the run is copied out and a new one begins.
            if (lines.text.data() != run.data() + run.size()) {
                flush();
                run = {lines.text.data(), 0};
            }
            // The extra 1 takes in the LF, which lines.text leaves out.
            run = {run.data(), run.size() + lines.text.size() + 1};
            continue;
        }
        // What is gathered so far must go out before this record, or the entries would change
        // order.
        flush();
        if (record.setValue != regfileNoSetValue) {
            for (const std::string& line :
                 regfileValueLines(document.entries.setValues[record.setValue])) {
                text += line;
                text += '\n';
            }
            continue;
        }
        for (std::size_t i = 0, position = 0; i < lines.size(); ++i) {
            RegfileLine line = regfileLineAt(lines.text, position);
            text += line.text;
            text += '\n';
            position = line.next;
        }
    }
    // A document that ends in unchanged lines still has its last run waiting here.
    flush();
    return text;
}
