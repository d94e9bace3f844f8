// SPDX-License-Identifier: MIT
// Reading the store file: registry-export text (REGEDIT4, or "Windows Registry Editor Version
// 5.00") into the document of regfile_document.h.
#pragma once

#include "platform/registry/regfile_document.h"

#include <string_view>

// Never fails: a line that is not a section or a well-formed value is kept as text, a header
// line is dropped (the writer writes its own), and everything else keeps its place.
RegfileDocument regfileParse(std::string_view fileBytes);
