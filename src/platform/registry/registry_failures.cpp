// SPDX-License-Identifier: MIT
// Implements the accounts of failed writes and FormatMessageA over them.
#include "platform/registry/registry_failures.h"

#include "platform/posix/quoted_text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// Records the outcome of store writes and turns result codes into text. regfileWriteFailed builds
// one account, prints it and keeps it for the calling thread, where FormatMessageA prefers it to
// the fixed table when the codes match. A second, process-wide flag holds just whether the latest
// reported outcome was a failure, so it can be asked from a different thread than the one that
// wrote.
struct Failure {
    LSTATUS code = ERROR_SUCCESS;
    std::string account; // a sentence, without its full stop
};

// The last failure of each thread, as GetLastError keeps the last error of each thread.
thread_local Failure lastFailure;
// Atomic because threads share it, unlike lastFailure, of which each thread has its own.
std::atomic<bool> lastWriteFailed{false};

struct CodeText {
    LSTATUS code;
    const char* text;
};

// What a code means when no failure of this thread accounts for it.
constexpr CodeText codeTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
};
} // namespace

LSTATUS regfileWriteFailed(LSTATUS code, const std::optional<std::string>& file,
                           const std::string& reason) {
    std::string account = "the settings could not be saved";
    if (file)
        account += " to " + posixQuoted(*file);
    account += ": " + reason;
    // Printed before the account is moved into lastFailure, which leaves the local string
    // unspecified.
    std::fprintf(stderr, "quorvane: %s\n", account.c_str());
    lastFailure = Failure{code, std::move(account)};
    lastWriteFailed = true;
    return code;
}

void regfileWriteSucceeded() {
    // Clears the account of the calling thread only; other threads keep theirs, while the shared
    // flag is reset for all.
    lastFailure = Failure{};
    lastWriteFailed = false;
}

bool regfileLastWriteFailed() {
    return lastWriteFailed;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    constexpr DWORD supported = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if ((dwFlags & ~supported) != 0 || (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 ||
        lpSource != nullptr || dwLanguageId != 0 || Arguments != nullptr || lpBuffer == nullptr ||
        nSize == 0)
        return 0;
    const auto code = static_cast<LSTATUS>(dwMessageId);
    std::string text;
    // ERROR_SUCCESS is left out because an empty Failure carries that code, and its empty account
    // would come out as a lone full stop. The match is by code alone.
    if (code != ERROR_SUCCESS && code == lastFailure.code) {
        text = lastFailure.account + ".";
        // The account starts in lower case to follow the program name on stderr; here it stands as
        // a sentence of its own. The inner cast is needed because toupper is undefined for
        // negative values other than EOF.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    } else {
        for (const CodeText& known : codeTexts) {
            if (known.code == code)
                text = known.text;
        }
    }
    if (text.empty())
        return 0;
    // Longer text is cut, not refused: with nSize 10, nine characters and the zero are stored and
    // 9 is returned. The subtraction cannot wrap, as nSize 0 was turned away above.
    const std::size_t copied = std::min<std::size_t>(text.size(), nSize - 1);
    std::memcpy(lpBuffer, text.data(), copied);
    lpBuffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}
