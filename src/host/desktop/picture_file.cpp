// SPDX-License-Identifier: MIT
// Implements picture decoding with libpng's simplified API and libjpeg's decompressor; a
// library error ends the decoding of that file and nothing else.
#include "host/desktop/picture_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace {

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool loadPng(std::FILE* file, RgbPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file))
        return false;
    if (!pictureSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    RgbPicture decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    // Transparent pixels are composed over black, as the picture will be shown on black.
    png_color black = {0, 0, 0};
    if (!png_image_finish_read(&image, &black, decoded.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture = std::move(decoded);
    return true;
}

// manager must stay the first member: jpegFail gets a pointer to it and casts that back to
// JpegErrors to reach escape.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// libjpeg requires that its error handler does not return; the default one ends the process. The
// jump lands at the setjmp in decodeJpeg.
void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

// Replaces the default handler, which would print warnings to stderr.
void jpegQuiet(j_common_ptr, int) {}

// The decoding proper; every object with a destructor lives in the caller, so that the jump
// out of a library error skips none.
bool decodeJpeg(std::FILE* file, jpeg_decompress_struct& info, JpegErrors& errors,
                RgbPicture& decoded) {
    // jpeg_std_error fills in the defaults, so the two handlers are replaced after it. All of this
    // and the setjmp precede jpeg_create_decompress, which can itself raise an error.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegQuiet;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default output colour space and starting the decompressor fixes
    // it, so RGB must be requested between the two.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !pictureSizeAllowed(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    decoded.rgb.resize(static_cast<size_t>(decoded.width) * decoded.height * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the next
    // row's place in decoded.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            decoded.rgb.data() + static_cast<size_t>(info.output_scanline) * decoded.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool loadJpeg(std::FILE* file, RgbPicture& picture) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegErrors errors;
    RgbPicture decoded;
    bool ok = decodeJpeg(file, info, errors, decoded);
    if (ok)
        picture = std::move(decoded);
    return ok;
}

} // namespace

bool pictureLoadFile(const std::string& path, RgbPicture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const bool loaded = pictureLoadOpenFile(file, picture);
    std::fclose(file);
    return loaded;
}

bool pictureLoadOpenFile(std::FILE* file, RgbPicture& picture) {
    unsigned char magic[8] = {};
    size_t got = std::fread(magic, 1, sizeof magic, file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    if (got == sizeof magic && std::memcmp(magic, pngSignature, sizeof magic) == 0)
        return loadPng(file, picture);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return loadJpeg(file, picture);
    return false;
}
