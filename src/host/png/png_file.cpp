// Implements pngWriteFrame with libpng.
#include "host/png/png_file.h"

#include <png.h>

#include <cstdio>

namespace {

constexpr std::size_t kInputBytesPerPixel = 4;
constexpr std::size_t kOutputBytesPerPixel = 3;
constexpr int kBitsPerChannel = 8;

} // namespace

bool pngWriteFrame(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgba) {
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || rgba.size() < columns * rows * kInputBytesPerPixel)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(columns * kOutputBytesPerPixel);
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     kBitsPerChannel, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* source =
                rgba.data() + (rows - 1 - y) * columns * kInputBytesPerPixel;
            for (std::size_t x = 0; x < columns; ++x) {
                for (std::size_t channel = 0; channel < kOutputBytesPerPixel; ++channel)
                    row[x * kOutputBytesPerPixel + channel] =
                        source[x * kInputBytesPerPixel + channel];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}
