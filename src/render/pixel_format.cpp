// SPDX-License-Identifier: MIT
// Scores every pixel format of the device and sets the best, or the one closest to 24-bit
// colour with a 16-bit depth buffer when none qualifies. Results of the platform calls are not
// looked at: a format that cannot be set leaves the window black.
#include "render/pixel_format.h"

namespace {

// Every one of these bits must be set for a format to qualify, and the fallback description asks
// for the same set.
constexpr DWORD kRequiredFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
constexpr int kDepthBitWeight = 2;
constexpr int kFullWeightColourBits = 16;
// Both bonuses outweigh any bit count. The depth and colour fields are bytes, so bits add at most
// 136 + 510 = 646, and driver formats rank above accelerated generic ones, which rank above the
// remaining generic ones.
constexpr int kDriverFormatBonus = 2000;
constexpr int kAcceleratedGenericBonus = 1000;
constexpr BYTE kFallbackColourBits = 24;
constexpr BYTE kFallbackDepthBits = 16;

PIXELFORMATDESCRIPTOR fallbackDescription() {
    PIXELFORMATDESCRIPTOR description{};
    description.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    description.nVersion = 1;
    description.dwFlags = kRequiredFlags;
    description.iPixelType = PFD_TYPE_RGBA;
    description.cColorBits = kFallbackColourBits;
    description.cDepthBits = kFallbackDepthBits;
    description.iLayerType = PFD_MAIN_PLANE;
    return description;
}

} // namespace

bool pixelFormatQualifies(const PIXELFORMATDESCRIPTOR& description) {
    return (description.dwFlags & kRequiredFlags) == kRequiredFlags &&
           description.iPixelType == PFD_TYPE_RGBA;
}

int pixelFormatScore(const PIXELFORMATDESCRIPTOR& description) {
    const int colourBits = description.cColorBits;
    int score = colourBits + kDepthBitWeight * description.cDepthBits;
    // For 32-bit colour and 24-bit depth the sum is 32 + 48 = 80, less (32 - 16) / 2 = 8, giving
    // 72, or 2072 with the driver bonus.
    if (colourBits > kFullWeightColourBits)
        score -= (colourBits - kFullWeightColourBits) / 2;
    if ((description.dwFlags & PFD_GENERIC_FORMAT) == 0)
        score += kDriverFormatBonus;
    else if ((description.dwFlags & PFD_GENERIC_ACCELERATED) != 0)
        score += kAcceleratedGenericBonus;
    return score;
}

int bestPixelFormat(HDC deviceContext) {
    int bestScore = 0;
    int bestIndex = 0;
    PIXELFORMATDESCRIPTOR description{};
    // Format indices start at 1, and the call returns 0 past the last one, which ends the loop.
    for (int index = 1;
         DescribePixelFormat(deviceContext, index, sizeof(description), &description) != 0;
         ++index) {
        if (!pixelFormatQualifies(description))
            continue;
        const int score = pixelFormatScore(description);
        // The strict comparison keeps the earlier index on a tie.
        if (score > bestScore) {
            bestScore = score;
            bestIndex = index;
        }
    }
    return bestIndex;
}

void selectPixelFormat(HDC deviceContext) {
    const int bestIndex = bestPixelFormat(deviceContext);
    if (bestIndex != 0) {
        PIXELFORMATDESCRIPTOR description{};
        // The search returns only an index, so the description is fetched again for
        // SetPixelFormat.
        DescribePixelFormat(deviceContext, bestIndex, sizeof(description), &description);
        SetPixelFormat(deviceContext, bestIndex, &description);
        return;
    }
    const PIXELFORMATDESCRIPTOR description = fallbackDescription();
    SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &description), &description);
}
