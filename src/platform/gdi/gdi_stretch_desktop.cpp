// SPDX-License-Identifier: MIT
// gdiStretchDesktop: the asked size checked, the picture from the host's desktop source.
#include "platform/gdi/desktop_source.h"
#include "platform/gdi/gdi.h"

BOOL gdiStretchDesktop(HWND desktop, std::int32_t width, std::int32_t height,
                       std::uint8_t* pixels) {
    if (desktop != GetDesktopWindow() || width <= 0 || height <= 0 || pixels == nullptr)
        return FALSE;
    return hostStretchDesktop(width, height, pixels) ? TRUE : FALSE;
}
