// SPDX-License-Identifier: MIT
#include "support/sway_desktop.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Puts a picture on a sway output and proves that it is there. The picture is written as a PNG
// into the server's runtime folder and named to sway as the background; the output is then grabbed
// again and again until sample points match or the time is up. Grabs come as PNG bytes from grim's
// standard output and are decoded in memory. A separate comparison of two grabs tolerates a small
// share of differing pixels.
constexpr auto showLimit = std::chrono::seconds(10);

bool writePng(const std::string& path, int width, int height,
              const std::function<Rgb(int x, int y)>& colourAt) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb colour = colourAt(x, y);
            rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows follow each other without padding, as the
    // loop above lays them out.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool decodePng(const std::string& bytes, RgbPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Set between the two read steps, this makes libpng convert whatever the file holds to three
    // bytes per pixel. It has to come before PNG_IMAGE_SIZE, which computes the buffer's size from
    // the format.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// Whether the grab shows colourAt on a grid of points.
bool shows(const RgbPicture& grab, int width, int height,
           const std::function<Rgb(int x, int y)>& colourAt) {
    if (grab.width != width || grab.height != height)
        return false;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // The points are the centres of an 8 x 8 grid of cells. For width 1024, column 0 gives
            // 64 and column 7 gives 960, and columns 3 and 4 give 448 and 576, so no sample falls
            // on an edge or on the middle line at 512 where quadrantPicture changes colour.
            const int x = (2 * column + 1) * width / 16;
            const int y = (2 * row + 1) * height / 16;
            const Rgb colour = colourAt(x, y);
            const std::uint8_t* pixel = grab.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            // The channels are promoted to int before the subtraction, so a difference may be
            // negative; up to 2 steps either way count as equal.
            if (std::abs(pixel[0] - colour.red) > 2 || std::abs(pixel[1] - colour.green) > 2 ||
                std::abs(pixel[2] - colour.blue) > 2)
                return false;
        }
    return true;
}

} // namespace

::testing::AssertionResult showSwayPicture(const SwayServer& server, const std::string& output,
                                           int width, int height,
                                           const std::function<Rgb(int x, int y)>& colourAt) {
    if (!server.started())
        return ::testing::AssertionFailure() << "cannot start sway: " << server.failure();
    // In the runtime folder, where swaybg, which runs as sway's user, can read it.
    const std::string path = server.runtimeFolder() + "/background-" + output + ".png";
    if (!writePng(path, width, height, colourAt))
        return ::testing::AssertionFailure() << "cannot write " << path;
    // Sets the read permission for other users outright, as the umask may have withheld it when
    // the file was created.
    chmod(path.c_str(), 0644);
    if (!server.command("output " + output + " bg " + path + " stretch"))
        return ::testing::AssertionFailure() << "sway refused the background " << path;
    const auto deadline = std::chrono::steady_clock::now() + showLimit;
    RgbPicture grab;
    // Sway's acceptance of the command does not mean that the background is drawn yet, so only a
    // matching grab ends the wait. A failed grab is retried like a wrong one, and shows is then
    // not called on it.
    while (!grabSwayOutput(server, output, grab) || !shows(grab, width, height, colourAt)) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << output << " did not show its background within 10 s (grabbed " << grab.width
                   << " x " << grab.height << ")";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showSwayQuadrantPicture(const SwayServer& server,
                                                   const std::string& output, int width,
                                                   int height) {
    return showSwayPicture(server, output, width, height, [width, height](int x, int y) {
        return quadrantPicture(x, y, width, height);
    });
}

bool grabSwayOutput(const SwayServer& server, const std::string& output, RgbPicture& picture) {
    std::string png;
    // The bytes are decoded only when grim exits with 0, so a failed run leaves picture as it was.
    return server.runClient({"grim", "-o", output, "-"}, &png) && decodePng(png, picture);
}

bool grimShowsDesktop(const RgbPicture& shown, const RgbPicture& desktop) {
    // The cursor's share of a small output's pixels, with room to spare.
    constexpr double cursorShare = 0.01;
    if (shown.width != desktop.width || shown.height != desktop.height)
        return false;
    std::size_t differing = 0;
    // Counts pixels, not channels: one that differs in all three still adds one. The equal sizes
    // checked above let the same index serve both pictures.
    for (std::size_t at = 0; at + 2 < shown.rgb.size(); at += 3) {
        if (shown.rgb[at] != desktop.rgb[at] || shown.rgb[at + 1] != desktop.rgb[at + 1] ||
            shown.rgb[at + 2] != desktop.rgb[at + 2])
            ++differing;
    }
    // For 1024 x 768 the bound is 7864.32, so 7864 differing pixels pass and 7865 do not.
    return static_cast<double>(differing) <= cursorShare * shown.width * shown.height;
}
