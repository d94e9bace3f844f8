// SPDX-License-Identifier: MIT
// Decoding the store file's bytes into text, and finding its lines.
#include "platform/registry/regfile_text.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LittleEndianByteOrderMark = "\xFF\xFE";

// Writes one to four bytes by the size of the code point. U+20AC takes the third branch and
// becomes E2 82 AC: its top 4 bits, then two groups of 6.
void appendUtf8(std::string& text, std::uint32_t codePoint) {
    auto byte = [](std::uint32_t bits) {
        return static_cast<char>(static_cast<unsigned char>(bits));
    };
    if (codePoint < 0x80) {
        text += byte(codePoint);
    } else if (codePoint < 0x800) {
        text += byte(0xC0 | (codePoint >> 6));
        text += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += byte(0xE0 | (codePoint >> 12));
        text += byte(0x80 | ((codePoint >> 6) & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    } else {
        text += byte(0xF0 | (codePoint >> 18));
        text += byte(0x80 | ((codePoint >> 12) & 0x3F));
        text += byte(0x80 | ((codePoint >> 6) & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    }
}

std::string utf16LittleEndianToUtf8(std::string_view bytes) {
    auto unitAt = [&](std::size_t i) {
        std::uint32_t low = static_cast<unsigned char>(bytes[i]);
        // An odd byte at the end is read as a unit whose high byte is 0.
        std::uint32_t high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        return low | (high << 8);
    };
    std::string text;
    // Exact for ASCII, one byte a unit; other text makes the string grow.
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        // i + 3 must be in range for the second unit to be there whole.
        if (highSurrogate && i + 3 < bytes.size()) {
            std::uint32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of 2 then passes the second half.
                appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is kept as three bytes, D800 as ED A0 80, and the unit
        // after it is decoded by itself.
        appendUtf8(text, unit);
    }
    return text;
}
} // namespace

std::string regfileDecodeText(std::string_view fileBytes) {
    // substr stops at the end of a shorter input, so an empty file simply matches no mark.
    if (fileBytes.substr(0, utf16LittleEndianByteOrderMark.size()) ==
        utf16LittleEndianByteOrderMark)
        return utf16LittleEndianToUtf8(fileBytes.substr(utf16LittleEndianByteOrderMark.size()));
    if (fileBytes.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
        fileBytes.remove_prefix(utf8ByteOrderMark.size());
    return std::string(fileBytes);
}

std::string regfileDecodeText(std::string&& fileBytes) {
    // UTF-16 needs a new string in any case, so it goes to the overload above; other text keeps
    // the caller's buffer, with a UTF-8 mark erased in place.
    if (std::string_view(fileBytes).substr(0, utf16LittleEndianByteOrderMark.size()) ==
        utf16LittleEndianByteOrderMark)
        return regfileDecodeText(std::string_view(fileBytes));
    if (std::string_view(fileBytes).substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
        fileBytes.erase(0, utf8ByteOrderMark.size());
    return std::move(fileBytes);
}

// The line is a view into text, which must outlive it, and position must not be past the end of
// text, or substr throws. In "a\r\nb", position 0 gives "a" with next 3, and position 3 gives "b"
// with next 4, the size, where a caller's loop stops.
RegfileLine regfileLineAt(std::string_view text, std::size_t position) {
    const std::size_t end = text.find('\n', position);
    RegfileLine line;
    line.text = text.substr(position, end == std::string_view::npos ? end : end - position);
    line.next = end == std::string_view::npos ? text.size() : end + 1;
    // Every carriage return before the line feed: a line written back ends in a line feed
    // alone, and a return left at its end would read as another line end next time.
    while (!line.text.empty() && line.text.back() == '\r')
        line.text.remove_suffix(1);
    return line;
}
