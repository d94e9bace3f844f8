// SPDX-License-Identifier: MIT
// Implements the choice of the desktop snapshot's source and the stretch of a chosen picture
// into the snapshot, with the same area average as the screen grab.
#include "host/desktop/desktop_picture.h"

#include "host/desktop/area_average.h"
#include "host/desktop/own_picture.h"
#include "host/desktop/picture_folder.h"
#include "host/desktop/x11_screenshot.h"
#include "host/xscreensaver/xscreensaver_prefs.h"
#include "platform/x11/x11_image_order.h"

#include <cstring>
#include <vector>

namespace {

// stretchChosenPicture packs with these shifts and hands the same ones to areaAverageStretch, so
// both sides agree: red 0x11, green 0x22 and blue 0x33 make 0x112233.
constexpr int RedShift = 16;
constexpr int GreenShift = 8;
constexpr int BlueShift = 0;

// What XScreenSaver's preferences give when they forbid the desktop.
DesktopPicture preferredPicture(const XScreensaverImagePrefs& prefs, int screenWidth,
                                int screenHeight) {
    // grabScreen stays false on each path here. With random pictures off, or none loaded, the
    // picture stays empty too, which makes stretchChosenPicture draw the own one.
    DesktopPicture choice;
    RgbPicture file;
    if (prefs.chooseRandomImages && pictureLoadFromFolder(prefs.imageDirectory, file))
        choice.picture = pictureFitInto(file, screenWidth, screenHeight);
    return choice;
}

} // namespace

DesktopPicture x11ChooseDesktopPicture(Display* display, const DesktopRunWindow& run,
                                       int screenWidth, int screenHeight) {
    DesktopPicture choice;
    if (run.handedOverByXScreenSaver) {
        XScreensaverImagePrefs prefs =
            xscreensaverReadImagePrefs(xscreensaverUserFile(), xscreensaverSystemDefaults);
        // This returns before the window's screenshot is looked at, so a stored picture of the
        // desktop is not shown against the preferences either.
        if (!prefs.grabDesktopImages)
            return preferredPicture(prefs, screenWidth, screenHeight);
    }
    if (run.window != 0 && x11ReadScreenshot(display, run.window, choice.picture)) {
        // A screenshot of one colour is dropped for an empty picture, which leads to the own
        // picture. The return still applies, so the screen is not grabbed in its place.
        if (choice.picture.uniform())
            choice.picture = RgbPicture{};
        return choice;
    }
    // A window XScreenSaver handed over already hides the desktop: grabbing it would show the
    // blank saver window.
    choice.grabScreen = !run.handedOverByXScreenSaver;
    return choice;
}

void stretchChosenPicture(const DesktopPicture& choice, int screenWidth, int screenHeight,
                              std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    if (width <= 0 || height <= 0)
        return;
    // picture may point to own until the end of the function, so own is declared out here and not
    // in the block that fills it.
    RgbPicture own;
    const RgbPicture* picture = &choice.picture;
    if (picture->empty()) {
        // An aspect of 0 stands for an unknown screen shape and avoids a division by zero; 1920 x
        // 1080 gives about 1.78.
        double aspect = screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 0;
        own = pictureDrawOwn(width, height, aspect);
        picture = &own;
    }
    // When even the own picture comes back empty, pixels is still filled, with black: three bytes
    // per pixel and no padding between rows.
    if (picture->empty()) {
        std::memset(pixels, 0, static_cast<size_t>(width) * height * 3);
        return;
    }
    if (picture->width == width && picture->height == height) {
        // Already the snapshot's size: only the byte order changes, red-green-blue to
        // blue-green-red.
        const std::uint8_t* rgb = picture->rgb.data();
        for (size_t at = 0; at < static_cast<size_t>(width) * height; ++at) {
            pixels[3 * at] = rgb[3 * at + 2];
            pixels[3 * at + 1] = rgb[3 * at + 1];
            pixels[3 * at + 2] = rgb[3 * at];
        }
        return;
    }
    // areaAverageStretch reads 32-bit pixels, so the three-byte ones are repacked first. The rows
    // lie end to end, which is why rowPixels below equals the width.
    std::vector<std::uint32_t> packed(static_cast<size_t>(picture->width) * picture->height);
    for (size_t at = 0; at < packed.size(); ++at) {
        const std::uint8_t* rgb = picture->rgb.data() + at * 3;
        packed[at] = std::uint32_t{rgb[0]} << RedShift | std::uint32_t{rgb[1]} << GreenShift |
                     std::uint32_t{rgb[2]} << BlueShift;
    }
    const PackedPixels source = {
        packed.data(), picture->width, picture->height, static_cast<size_t>(picture->width),
        RedShift,      GreenShift,     BlueShift};
    areaAverageStretch(source, width, height, pixels);
}

// A missing or empty image counts as uniform, so a caller treats it like a failed grab.
bool x11ImageUniform(XImage* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return true;
    // Only the bits of the colour masks are compared, as the spare bits of a pixel may differ:
    // with masks covering 0xFFFFFF, 0xFF102030 and 0x00102030 are one colour.
    const unsigned long colourBits = image->red_mask | image->green_mask | image->blue_mask;
    // Whole words are read straight from the image only when a pixel fills one, rows start on a
    // word boundary and the byte order check passes; this saves a call per pixel.
    if (image->bits_per_pixel == 32 && image->bytes_per_line % 4 == 0 &&
        x11ImageInHostOrder(image)) {
        const std::uint32_t firstWord = *reinterpret_cast<const std::uint32_t*>(image->data);
        const std::uint32_t mask = static_cast<std::uint32_t>(colourBits);
        for (int y = 0; y < image->height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<size_t>(y) * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) {
                // XOR leaves a bit set where the two pixels differ, and the mask then drops
                // differences outside the colours.
                if (((row[x] ^ firstWord) & mask) != 0)
                    return false;
            }
        }
        return true;
    }
    // XGetPixel copes with the other pixel sizes and byte orders, at the price of a call for each
    // pixel.
    const unsigned long first = XGetPixel(image, 0, 0) & colourBits;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & colourBits) != first)
                return false;
        }
    }
    return true;
}
