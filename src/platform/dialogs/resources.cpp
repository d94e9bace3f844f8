// SPDX-License-Identifier: MIT
// Looking up the program's resources by number: dialog templates, icons, strings.
#include "platform/dialogs/resources.h"

#include "platform/dialogs/dialogs.h"

#include <cstring>

// Each lookup scans its programResources table from the start and takes the first entry with the
// wanted number. Templates and icons come back as pointers into those tables, so callers must not
// free them; string text is copied out.
const DialogTemplate* findDialogTemplate(LPCSTR name) {
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    // Only a value that fits in 16 bits is a number; a pointer to a real name gives null without
    // being read.
    if (!IS_INTRESOURCE(address)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < programResources.dialogCount; ++i) {
        if (programResources.dialogs[i]->id == address) {
            return programResources.dialogs[i];
        }
    }
    return nullptr;
}

const IconResource* findIconResource(WORD id) {
    for (std::size_t i = 0; i < programResources.iconCount; ++i) {
        if (programResources.icons[i].id == id) {
            return &programResources.icons[i];
        }
    }
    return nullptr;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR text, int maxCount) {
    if (text == nullptr || maxCount <= 0) {
        return 0;
    }
    for (std::size_t i = 0; i < programResources.stringCount; ++i) {
        if (programResources.strings[i].id == id) {
            const std::size_t length = std::strlen(programResources.strings[i].text);
            // Keeps one byte for the terminator: with maxCount 4, "Hello" is cut to "Hel" and 3 is
            // returned.
            const std::size_t copied =
                length < std::size_t(maxCount - 1) ? length : std::size_t(maxCount - 1);
            std::memcpy(text, programResources.strings[i].text, copied);
            text[copied] = '\0';
            return static_cast<int>(copied);
        }
    }
    text[0] = '\0';
    return 0;
}
