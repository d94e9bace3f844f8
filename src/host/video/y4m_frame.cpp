// SPDX-License-Identifier: MIT
// Implements the conversion of a frame into C420jpeg planes, in fixed point (16 fraction bits)
// with rounding, from the JFIF coefficients.
#include "host/video/y4m_frame.h"

#include <algorithm>

namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kFractionBits = 16;
constexpr std::int64_t kHalf = std::int64_t{1} << (kFractionBits - 1);
constexpr std::int64_t kChromaZero = 128;

// JFIF's coefficients times 65536.
constexpr std::int64_t kLumaRed = 19595;   // 0.299
constexpr std::int64_t kLumaGreen = 38470; // 0.587
constexpr std::int64_t kLumaBlue = 7471;   // 0.114
constexpr std::int64_t kBlueRed = -11059;  // -0.168736
constexpr std::int64_t kBlueGreen = -21709; // -0.331264
constexpr std::int64_t kBlueBlue = 32768;   // 0.5
constexpr std::int64_t kRedRed = 32768;     // 0.5
constexpr std::int64_t kRedGreen = -27439;  // -0.418688
constexpr std::int64_t kRedBlue = -5329;    // -0.081312

std::uint8_t toByte(std::int64_t scaled) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(scaled >> kFractionBits, 0, 255));
}

constexpr std::uint8_t kBlack[kBytesPerPixel] = {0, 0, 0, 0};

// The pixel at (x, y) from the top of the output frame, black outside the drawn frame.
const std::uint8_t* pixelAt(const std::uint8_t* rgba, int frameWidth, int frameHeight, int x,
                            int y) {
    if (x >= frameWidth || y >= frameHeight)
        return kBlack;
    const std::size_t row = static_cast<std::size_t>(frameHeight - 1 - y);
    return rgba + (row * static_cast<std::size_t>(frameWidth) + static_cast<std::size_t>(x)) *
                      kBytesPerPixel;
}

int halfUp(int side) {
    return (side + 1) / 2;
}

} // namespace

std::size_t y4mFrameBytes(int width, int height) {
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma =
        static_cast<std::size_t>(halfUp(width)) * static_cast<std::size_t>(halfUp(height));
    return luma + 2 * chroma;
}

void y4mConvertFrame(const std::uint8_t* rgba, int frameWidth, int frameHeight, int width,
                     int height, std::vector<std::uint8_t>* planes) {
    planes->resize(y4mFrameBytes(width, height));
    std::uint8_t* luma = planes->data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = pixelAt(rgba, frameWidth, frameHeight, x, y);
            *luma++ = toByte(kLumaRed * pixel[0] + kLumaGreen * pixel[1] + kLumaBlue * pixel[2] +
                             kHalf);
        }
    }
    std::uint8_t* blue = luma;
    std::uint8_t* red = blue + static_cast<std::size_t>(halfUp(width)) * halfUp(height);
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            // The 2 x 2 block, its right column or bottom row repeated at an odd edge.
            std::int64_t sums[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* pixel =
                        pixelAt(rgba, frameWidth, frameHeight, std::min(x + dx, width - 1),
                                std::min(y + dy, height - 1));
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += pixel[channel];
                }
            }
            // Four pixels summed: two more fraction bits, and the rounding of the average.
            const auto chroma = [&sums](std::int64_t r, std::int64_t g, std::int64_t b) {
                const std::int64_t scaled = r * sums[0] + g * sums[1] + b * sums[2];
                return toByte(((scaled + 2) >> 2) + (kChromaZero << kFractionBits) + kHalf);
            };
            *blue++ = chroma(kBlueRed, kBlueGreen, kBlueBlue);
            *red++ = chroma(kRedRed, kRedGreen, kRedBlue);
        }
    }
}
