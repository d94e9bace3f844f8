// SPDX-License-Identifier: MIT
// The store file's bytes as lines of text: the encodings a registry editor exports (UTF-16LE
// with a byte-order mark, UTF-8 with or without one) and both line ends (CRLF, LF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The file's text in UTF-8, without its byte-order mark. UTF-16 that is not well formed is
// kept, not dropped: a lone surrogate becomes its three-byte form, an odd last byte the
// character of that value.
std::string regfileDecodeText(std::string_view fileBytes);
// The same, reusing the bytes' own storage where it can.
std::string regfileDecodeText(std::string&& fileBytes);

struct RegfileLine {
    std::string_view text; // without its line end
    std::size_t next = 0;  // where the line after it begins, or the text's size after the last
};

// The line that begins at position. A line ends at a LF, and every carriage return before that
// LF is part of the line end (LF, CRLF, or a LF after several CRs); the last line may have no
// line end.
RegfileLine regfileLineAt(std::string_view text, std::size_t position);
