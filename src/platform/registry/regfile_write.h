// SPDX-License-Identifier: MIT
// Writing the store file: ASCII REGEDIT4 text, LF line ends, the document's entries in their
// order. Lines that were read are written as they stood; values this program set are written
// in one form: dword: for 4-byte REG_DWORD data, "text" for printable ASCII REG_SZ data,
// hex: for REG_BINARY and hex(N): for every other type or size, wrapped as a registry editor
// wraps it.
#pragma once

#include "platform/registry/regfile_document.h"

#include <string>

std::string regfileWrite(const RegfileDocument& document);

// The lines of one value in the store's own form.
std::vector<std::string> regfileValueLines(const RegfileValue& value);
