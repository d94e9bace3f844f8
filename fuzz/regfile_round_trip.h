// SPDX-License-Identifier: MIT
// The property the store file's parser and writer must keep for any input, checked by the fuzz
// target and, on the seeds, by the test suite: what is written reads back as the same values,
// writing it again gives the same text, and setting a value changes that value alone.
#pragma once

#include <string>
#include <string_view>

// A description of the first way the input breaks the property; empty when it holds.
std::string regfileRoundTripFault(std::string_view fileBytes);
