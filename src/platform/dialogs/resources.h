// SPDX-License-Identifier: MIT
// The program's resources, found by number as the Win32 resource functions find them in the
// executable: dialog templates, strings and icons. The program defines programResources; this
// layer only looks things up in it. Implemented: LoadStringA and the lookups below.
#pragma once

#include "platform/dialogs/dialog_template.h"
#include "platform/win32.h"

#include <cstddef>

struct StringResource {
    UINT id;
    const char* text;
};

// A small picture as rows of characters, each character a colour of the palette: ' ' is
// transparent, any other character c is palette[c - 'a'] as 0xAARRGGBB.
struct IconResource {
    WORD id;
    int width, height;
    const char* const* rows;
    const DWORD* palette;
    std::size_t paletteSize;
};

struct ProgramResources {
    const DialogTemplate* const* dialogs;
    std::size_t dialogCount;
    const StringResource* strings;
    std::size_t stringCount;
    const IconResource* icons;
    std::size_t iconCount;
};

extern const ProgramResources programResources;

// The template named by MAKEINTRESOURCEA(number), or null.
const DialogTemplate* findDialogTemplate(LPCSTR name);

// The icon of that number, or null.
const IconResource* findIconResource(WORD id);

// Copies string id into text (at most maxCount - 1 characters and a terminating zero); returns
// the number of characters copied, 0 when there is no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR text, int maxCount);
