// SPDX-License-Identifier: MIT
// The store file's bytes as lines of text: the encodings a registry editor exports (UTF-16LE
// with a byte-order mark, UTF-8 with or without one) and both line ends (CRLF, LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file's lines in UTF-8, without line ends (LF, CRLF, or a LF after several CRs). UTF-16 that
// is not well formed is kept, not dropped: a lone surrogate becomes its three-byte form, an odd
// last byte the character of that value.
std::vector<std::string> regfileSplitLines(std::string_view fileBytes);
