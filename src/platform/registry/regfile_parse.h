// SPDX-License-Identifier: MIT
// Reading the store file: registry-export text (REGEDIT4, or "Windows Registry Editor Version
// 5.00") into the document of regfile_document.h.
#pragma once

#include "platform/registry/regfile_document.h"

#include <string>
#include <string_view>

// Never fails: a line that is not a section or a well-formed value is kept as text, a header
// line is dropped (the writer writes its own), and everything else keeps its place.
RegfileDocument regfileParse(std::string_view fileBytes);
// The same, the document keeping the bytes themselves rather than a copy of them.
RegfileDocument regfileParseTakingBytes(std::string&& fileBytes);

// The key path of the line of a section that was read.
std::string_view regfileSectionPath(std::string_view line);

// The value whose lines were read as a value, and its name alone, from its first line.
RegfileValue regfileReadValue(const RegfileLines& lines);
std::string regfileReadValueName(std::string_view firstLine);
