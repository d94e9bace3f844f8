// SPDX-License-Identifier: MIT
// The desktop snapshot into ScreenImage, and its upload as the mipmapped ScreenTexture.
#include "capture/capture.h"

#include "platform/gdi/gdi.h"
#include "settings/settings.h"

#include <GL/glu.h>

#include <cstring>
#include <new>

std::uint8_t* screenImage = nullptr;
GLuint screenTexture = 0;

namespace {

constexpr int BytesPerPixel = 3; // blue, green, red
// What a pixel that cannot be read from the desktop becomes.
constexpr std::uint8_t UnreadableByte = 0xFF;
constexpr GLint DefaultUnpackAlignment = 4;

// The image's size in bytes, or 0 when no image of that size is taken.
std::size_t screenImageBytes(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return 0;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels > MaxScreenImagePixels)
        return 0;
    return static_cast<std::size_t>(pixels) * BytesPerPixel;
}

} // namespace

void releaseScreenImage() {
    delete[] screenImage;
    screenImage = nullptr;
}

void captureDesktop() {
    releaseScreenImage();
    const std::int32_t width = Settings.screenTextureWidth;
    const std::int32_t height = Settings.screenTextureHeight;
    const std::size_t bytes = screenImageBytes(width, height);
    if (bytes == 0)
        return;
    screenImage = new (std::nothrow) std::uint8_t[bytes];
    if (screenImage == nullptr)
        return;
    if (!gdiStretchDesktop(GetDesktopWindow(), width, height, screenImage))
        std::memset(screenImage, UnreadableByte, bytes);
}

void createScreenTexture() {
    glGenTextures(1, &screenTexture);
    glBindTexture(GL_TEXTURE_2D, screenTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const bool linear = Settings.useLinear != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    if (screenImage != nullptr) {
        // Rows are packed without padding; at the default alignment of 4 a width whose rows are
        // not a multiple of 4 bytes would be read skewed and past the image's end.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, BytesPerPixel, Settings.screenTextureWidth,
                          Settings.screenTextureHeight, GL_BGR_EXT, GL_UNSIGNED_BYTE, screenImage);
        glPixelStorei(GL_UNPACK_ALIGNMENT, DefaultUnpackAlignment);
    }
    releaseScreenImage();
}
