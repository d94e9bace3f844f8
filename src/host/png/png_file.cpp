// SPDX-License-Identifier: MIT
// Implements pngEncodeFrame with libpng, writing into memory.
#include "host/png/png_file.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace {

constexpr std::size_t kInputBytesPerPixel = 4;
constexpr std::size_t kOutputBytesPerPixel = 3;
constexpr int kBitsPerChannel = 8;

// libpng calls this for each piece of output; the io pointer is the string that pngEncodeFrame
// passed to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    // No exception may cross libpng's C frames: a failed growth is reported as libpng's errors are.
    try {
        static_cast<std::string*>(png_get_io_ptr(png))
            ->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// A string needs no flush, but passing null would make libpng use its default, which treats the io
// pointer as a FILE.
void flushNothing(png_structp) {}

// libpng's own messages would be a second line beside the caller's one.
void failSilently(png_structp png, png_const_charp) {
    // libpng requires that an error handler not return; this jump lands at the setjmp in
    // pngEncodeFrame, which then yields 1 and skips to the cleanup.
    png_longjmp(png, 1);
}

void warnNothing(png_structp, png_const_charp) {}

} // namespace

bool pngEncodeFrame(int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string& png) {
    // appendBytes only adds to the end, so old contents would otherwise precede the PNG signature.
    png.clear();
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || rgba.size() < columns * rows * kInputBytesPerPixel)
        return false;
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failSilently, warnNothing);
    png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
    // Built before setjmp, so that a jump back does not skip its destructor.
    std::vector<png_byte> row(columns * kOutputBytesPerPixel);
    bool encoded = false;
    if (info != nullptr && setjmp(png_jmpbuf(writer)) == 0) {
        png_set_write_fn(writer, &png, appendBytes, flushNothing);
        png_set_IHDR(writer, info, static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height), kBitsPerChannel, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(writer, info);
        for (std::size_t y = 0; y < rows; ++y) {
            // With 3 rows, y = 0 reads source row 2, the top of the picture.
            const std::uint8_t* source =
                rgba.data() + (rows - 1 - y) * columns * kInputBytesPerPixel;
            for (std::size_t x = 0; x < columns; ++x) {
                // Alpha is dropped: pixel 1 goes from bytes 4 to 6 into bytes 3 to 5.
                for (std::size_t channel = 0; channel < kOutputBytesPerPixel; ++channel)
                    row[x * kOutputBytesPerPixel + channel] =
                        source[x * kInputBytesPerPixel + channel];
            }
            png_write_row(writer, row.data());
        }
        png_write_end(writer, nullptr);
        // Set after the last libpng call that can jump, so a failure leaves it false.
        encoded = true;
    }
    png_destroy_write_struct(&writer, &info);
    if (!encoded)
        png.clear();
    return encoded;
}
