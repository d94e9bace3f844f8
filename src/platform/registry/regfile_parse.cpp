// SPDX-License-Identifier: MIT
// The parser of the store file. Each line is looked at by its first character: "[" opens a
// section, a quote or "@" begins a value; a value's hex data may go on over lines that end in
// a backslash. Whatever does not parse is kept as text, and parsing goes on with the next line.
#include "platform/registry/regfile_parse.h"

#include "platform/registry/regfile_text.h"

#include <cstddef>
#include <cstdint>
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

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads 1 to maxDigits hex digits from the front of text.
std::optional<std::uint32_t> takeHexNumber(std::string_view& text, std::size_t maxDigits) {
    std::uint32_t number = 0;
    std::size_t digits = 0;
    while (!text.empty() && hexDigitValue(text.front()) >= 0) {
        if (++digits > maxDigits)
            return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(hexDigitValue(text.front()));
        text.remove_prefix(1);
    }
    if (digits == 0)
        return std::nullopt;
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

// A quoted string whose only escapes are \\ and \", from the opening quote on.
std::optional<std::string> takeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    text.remove_prefix(1);
    std::string result;
    while (!text.empty()) {
        char c = text.front();
        text.remove_prefix(1);
        if (c == '"')
            return result;
        if (c == '\\') {
            if (text.empty() || (text.front() != '\\' && text.front() != '"'))
                return std::nullopt;
            c = text.front();
            text.remove_prefix(1);
        }
        result += c;
    }
    return std::nullopt;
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

struct ParsedValue {
    RegfileValue value;
    std::size_t lineCount = 0;
};

// Parses the value that begins at lines[first], with its continuation lines.
std::optional<ParsedValue> parseValue(const std::vector<std::string>& lines, std::size_t first) {
    std::string_view text = lines[first];
    skipBlanks(text);
    ParsedValue parsed;
    parsed.lineCount = 1;
    if (!text.empty() && text.front() == '@') {
        text.remove_prefix(1);
    } else {
        std::optional<std::string> name = takeQuoted(text);
        if (!name)
            return std::nullopt;
        parsed.value.name = std::move(*name);
    }
    skipBlanks(text);
    if (!takePrefix(text, "=", false))
        return std::nullopt;
    skipBlanks(text);
    RegfileValue& value = parsed.value;

    if (!text.empty() && text.front() == '"') {
        std::optional<std::string> content = takeQuoted(text);
        if (!content || !trimmed(text).empty())
            return std::nullopt;
        value.type = regfileTypeString;
        value.data.assign(content->begin(), content->end());
        value.data.push_back(0);
        return parsed;
    }
    if (takePrefix(text, "dword:", true)) {
        std::optional<std::uint32_t> number = takeHexNumber(text, maxDwordDigits);
        if (!number || !trimmed(text).empty())
            return std::nullopt;
        value.type = regfileTypeDword;
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
        return parsed;
    }
    if (takePrefix(text, "hex:", true)) {
        value.type = regfileTypeBinary;
    } else if (takePrefix(text, "hex(", true)) {
        std::optional<std::uint32_t> type = takeHexNumber(text, maxTypeDigits);
        if (!type || !takePrefix(text, "):", false))
            return std::nullopt;
        value.type = *type;
    } else {
        return std::nullopt;
    }
    bool continues = false;
    if (!takeHexBytes(text, value.data, continues))
        return std::nullopt;
    // A list that goes on past the end of the file or into a blank line is broken: whatever
    // came after it would be read as its continuation once written back.
    while (continues) {
        std::size_t next = first + parsed.lineCount;
        if (next == lines.size() || trimmed(lines[next]).empty() ||
            !takeHexBytes(lines[next], value.data, continues))
            return std::nullopt;
        ++parsed.lineCount;
    }
    return parsed;
}

// The key path of a "[path]" line; nothing for a key deletion "[-path]" or an empty path.
std::optional<std::string> sectionPath(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    std::string_view path = line.substr(1, line.size() - 2);
    if (path.empty() || path.front() == '-')
        return std::nullopt;
    return std::string(path);
}

bool looksLikeSection(std::string_view line) {
    line = trimmed(line);
    return !line.empty() && line.front() == '[';
}

bool isHeader(std::string_view line) {
    line = trimmed(line);
    return line == headerRegedit4 || line == headerVersion5;
}
} // namespace

RegfileDocument regfileParse(std::string_view fileBytes) {
    std::vector<std::string> lines = regfileSplitLines(fileBytes);
    RegfileDocument document;
    document.entries.reserve(lines.size());
    std::size_t next = !lines.empty() && isHeader(lines[0]) ? 1 : 0;
    bool inSection = false;
    while (next < lines.size()) {
        RegfileEntry entry;
        std::optional<std::string> path = sectionPath(lines[next]);
        std::optional<ParsedValue> value;
        if (path) {
            entry.kind = RegfileEntryKind::Section;
            entry.keyPath = std::move(*path);
            inSection = true;
        } else if (looksLikeSection(lines[next])) {
            inSection = false; // a key deletion or a malformed section: its values are no one's
        } else if (inSection && (value = parseValue(lines, next))) {
            entry.kind = RegfileEntryKind::Value;
            entry.value = std::move(value->value);
        }
        std::size_t lineCount = value ? value->lineCount : 1;
        entry.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(next),
                           lines.begin() + static_cast<std::ptrdiff_t>(next + lineCount));
        next += lineCount;
        regfileAppendEntry(document, std::move(entry));
    }
    return document;
}
