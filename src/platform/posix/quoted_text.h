// SPDX-License-Identifier: MIT
// Outside text (an argument, a file name, an environment variable) as the program's messages
// quote it: in double quotes, on one line, with control characters escaped.
#pragma once

#include <string>

// "text" with \n, \t, \r, \\, \" and every other control character as \xHH.
std::string posixQuoted(const std::string& text);
