/*
 * Decodes a PNG with libpng's simplified API: the header is read first, to size the buffer, then
 * the pixels are converted to RGB.
 */
#include "e2e/png_picture.h"

#include <png.h>

#include <cstdio>

bool readPngPicture(const std::string& path, PngPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    // On failure the picture already has its new size, so only the result tells.
    const bool read = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}
