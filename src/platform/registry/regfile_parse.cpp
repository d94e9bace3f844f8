// SPDX-License-Identifier: MIT
// The parser of the store file. Each line is looked at by its first character: "[" opens a
// section, a quote or "@" begins a value; a value's hex data may go on over lines that end in
// a backslash. Whatever does not parse is kept as text, and parsing goes on with the next line.
#include "platform/registry/regfile_parse.h"

#include "platform/registry/regfile_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr std::string_view headerRegedit4 = "REGEDIT4";
constexpr std::string_view headerVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::size_t maxTypeDigits = 8;
constexpr std::size_t maxDwordDigits = 8;
constexpr std::size_t maxByteDigits = 2;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void skipBlanks(std::string_view& text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
}

std::string_view trimmed(std::string_view text) {
    skipBlanks(text);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of each character as a hex digit, or -1.
constexpr std::array<std::int8_t, 256> hexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[c] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1);
    }
    return values;
}();

// Reads 1 to maxDigits hex digits from the front of text.
std::optional<std::uint32_t> takeHexNumber(std::string_view& text, std::size_t maxDigits) {
    std::uint32_t number = 0;
    std::size_t digits = 0;
    for (; digits < text.size(); ++digits) {
        const int digit = hexDigitValues[static_cast<unsigned char>(text[digits])];
        if (digit < 0)
            break;
        if (digits == maxDigits)
            return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    if (digits == 0)
        return std::nullopt;
    text.remove_prefix(digits);
    return number;
}

bool takePrefix(std::string_view& text, std::string_view prefix, bool ignoreCase) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// A quoted string whose only escapes are \\ and \", from the opening quote on, its characters
// added to the end of out.
template <typename Out> bool takeQuoted(std::string_view& text, Out& out) {
    if (text.empty() || text.front() != '"')
        return false;
    std::size_t plain = 1;
    for (;;) {
        std::size_t stop = plain;
        while (stop < text.size() && text[stop] != '"' && text[stop] != '\\')
            ++stop;
        if (stop == text.size())
            return false;
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(plain),
                   text.begin() + static_cast<std::ptrdiff_t>(stop));
        if (text[stop] == '"') {
            text.remove_prefix(stop + 1);
            return true;
        }
        if (stop + 1 == text.size() || (text[stop + 1] != '\\' && text[stop + 1] != '"'))
            return false;
        out.push_back(text[stop + 1]);
        plain = stop + 2;
    }
}

// One line's part of a hex list: "01,02,ff" with blanks allowed around the bytes, perhaps
// ending in a backslash when the list goes on over the next line.
bool takeHexBytes(std::string_view text, std::vector<std::uint8_t>& data, bool& continues) {
    continues = false;
    skipBlanks(text);
    while (!text.empty()) {
        if (text.front() == '\\') {
            text.remove_prefix(1);
            continues = true;
            return trimmed(text).empty();
        }
        std::optional<std::uint32_t> byte = takeHexNumber(text, maxByteDigits);
        if (!byte)
            return false;
        data.push_back(static_cast<std::uint8_t>(*byte));
        skipBlanks(text);
        if (!text.empty() && text.front() == ',') {
            text.remove_prefix(1);
            skipBlanks(text);
        } else if (!text.empty() && text.front() != '\\') {
            return false;
        }
    }
    return true;
}

// Whether the line is followed by a LF alone, with no carriage return before it.
bool endsInLoneLineFeed(std::string_view fileText, const RegfileLine& line) {
    const auto end =
        static_cast<std::size_t>(line.text.data() - fileText.data()) + line.text.size();
    return line.next == end + 1;
}

struct ParsedValue {
    RegfileValue value;
    std::uint32_t lineCount = 0;
    RegfileLine last; // the value's last line
    bool asWritten = false;
};

// A value's name, "@" for the default value or a quoted name, from the front of text.
bool takeName(std::string_view& text, std::string& name) {
    skipBlanks(text);
    if (!text.empty() && text.front() == '@') {
        text.remove_prefix(1);
        return true;
    }
    return takeQuoted(text, name);
}

// Parses the value that begins with the line first of the text, with its continuation lines,
// into parsed, whose value is empty.
bool parseValue(std::string_view fileText, const RegfileLine& first, ParsedValue& parsed) {
    std::string_view text = first.text;
    parsed.lineCount = 1;
    parsed.last = first;
    parsed.asWritten = endsInLoneLineFeed(fileText, first);
    RegfileValue& value = parsed.value;
    if (!takeName(text, value.name))
        return false;
    skipBlanks(text);
    if (!takePrefix(text, "=", false))
        return false;
    skipBlanks(text);

    if (!text.empty() && text.front() == '"') {
        value.data.reserve(text.size()); // the content and its NUL take no more than its quotes
        if (!takeQuoted(text, value.data) || !trimmed(text).empty())
            return false;
        value.type = regfileTypeString;
        value.data.push_back(0);
        return true;
    }
    if (takePrefix(text, "dword:", true)) {
        std::optional<std::uint32_t> number = takeHexNumber(text, maxDwordDigits);
        if (!number || !trimmed(text).empty())
            return false;
        value.type = regfileTypeDword;
        value.data.resize(4);
        for (std::size_t i = 0; i < value.data.size(); ++i)
            value.data[i] = static_cast<std::uint8_t>(*number >> (8 * i));
        return true;
    }
    if (takePrefix(text, "hex:", true)) {
        value.type = regfileTypeBinary;
    } else if (takePrefix(text, "hex(", true)) {
        std::optional<std::uint32_t> type = takeHexNumber(text, maxTypeDigits);
        if (!type || !takePrefix(text, "):", false))
            return false;
        value.type = *type;
    } else {
        return false;
    }
    value.data.reserve(text.size() / 3 + 1); // "xx," a byte
    bool continues = false;
    if (!takeHexBytes(text, value.data, continues))
        return false;
    // A list that goes on past the end of the file or into a blank line is broken: whatever
    // came after it would be read as its continuation once written back.
    while (continues) {
        if (parsed.last.next == fileText.size())
            return false;
        RegfileLine line = regfileLineAt(fileText, parsed.last.next);
        if (trimmed(line.text).empty() || !takeHexBytes(line.text, value.data, continues))
            return false;
        parsed.asWritten = parsed.asWritten && endsInLoneLineFeed(fileText, line);
        parsed.last = line;
        ++parsed.lineCount;
    }
    return true;
}

// The key path of a "[path]" line; nothing for a key deletion "[-path]" or an empty path.
std::optional<std::string_view> sectionPath(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    std::string_view path = line.substr(1, line.size() - 2);
    if (path.empty() || path.front() == '-')
        return std::nullopt;
    return path;
}

bool looksLikeSection(std::string_view line) {
    line = trimmed(line);
    return !line.empty() && line.front() == '[';
}

std::size_t lineCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return count;
}

bool isHeader(std::string_view line) {
    line = trimmed(line);
    return line == headerRegedit4 || line == headerVersion5;
}
} // namespace

RegfileDocument regfileParse(std::string_view fileBytes) {
    return regfileParseTakingBytes(regfileDecodeText(fileBytes));
}

RegfileDocument regfileParseTakingBytes(std::string&& fileBytes) {
    RegfileDocument document;
    const std::string_view text = *document.texts.emplace_back(
        std::make_unique<const std::string>(regfileDecodeText(std::move(fileBytes))));
    std::vector<RegfileRecord>& records = document.entries.records;
    records.reserve(lineCount(text));
    std::size_t next = 0;
    if (!text.empty()) {
        RegfileLine first = regfileLineAt(text, 0);
        if (isHeader(first.text))
            next = first.next;
    }
    bool inSection = false;
    ParsedValue value; // one for every line, so that its buffers are not made again each time
    while (next < text.size()) {
        const RegfileLine line = regfileLineAt(text, next);
        RegfileRecord& record = records.emplace_back();
        RegfileLine last = line;
        record.lineCount = 1;
        record.asWritten = endsInLoneLineFeed(text, line);
        value.value.name.clear();
        value.value.data.clear();
        if (sectionPath(line.text)) {
            record.kind = RegfileEntryKind::Section;
            inSection = true;
        } else if (looksLikeSection(line.text)) {
            inSection = false; // a key deletion or a malformed section: its values are no one's
        } else if (inSection && parseValue(text, line, value)) {
            record.kind = RegfileEntryKind::Value;
            record.nameHash = regfileNameHash(value.value.name);
            record.lineCount = value.lineCount;
            record.asWritten = value.asWritten;
            last = value.last;
        }
        const std::size_t end =
            static_cast<std::size_t>(last.text.data() - text.data()) + last.text.size();
        record.text = line.text.data();
        record.bytes = static_cast<std::uint32_t>(end - next);
        next = last.next;
    }
    regfileIndexEntries(document);
    return document;
}

std::string_view regfileSectionPath(std::string_view line) {
    return sectionPath(line).value_or(std::string_view());
}

RegfileValue regfileReadValue(const RegfileLines& lines) {
    ParsedValue parsed;
    parseValue(lines.text, regfileLineAt(lines.text, 0), parsed);
    return std::move(parsed.value);
}

std::string regfileReadValueName(std::string_view firstLine) {
    std::string name;
    takeName(firstLine, name);
    return name;
}
