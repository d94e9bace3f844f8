// SPDX-License-Identifier: MIT
// Implements the file URI's reading after RFC 8089: "file://", an authority up to the next
// slash, then the path, decoded escape by escape.
#include "host/desktop/file_uri.h"

#include <climits>
#include <string_view>

namespace {

constexpr std::string_view kScheme = "file://";

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size())
        return false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c =
            text[at] >= 'A' && text[at] <= 'Z' ? static_cast<char>(text[at] - 'A' + 'a') : text[at];
        if (c != lowerCase[at])
            return false;
    }
    return true;
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

} // namespace

bool fileUriLocalPath(const std::string& uri, std::string& path) {
    const std::string_view text = uri;
    if (text.size() < kScheme.size() ||
        !equalsIgnoringCase(text.substr(0, kScheme.size()), kScheme))
        return false;
    const std::string_view rest = text.substr(kScheme.size());
    const size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos)
        return false;
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !equalsIgnoringCase(host, "localhost"))
        return false;
    std::string decoded;
    for (size_t at = pathStart; at < rest.size(); ++at) {
        const char c = rest[at];
        if (c == '?' || c == '#' || c == '\0')
            return false;
        if (c != '%') {
            decoded += c;
            continue;
        }
        const int high = at + 2 < rest.size() ? hexValue(rest[at + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[at + 2]) : -1;
        if (low < 0)
            return false;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0' || byte == '/')
            return false;
        decoded += byte;
        at += 2;
    }
    if (decoded.size() >= PATH_MAX)
        return false;
    path = std::move(decoded);
    return true;
}
