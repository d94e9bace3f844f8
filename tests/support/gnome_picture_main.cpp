// SPDX-License-Identifier: MIT
// quorvane_gnome_picture OUT.png: the saver as the GNOME Shell extension shows it, for the
// README. Starts a private headless GNOME Shell (gnome_shell_server.h) on one 1024 x 768 monitor
// with the desktop look as its background and the build's saver on its PATH, waits for the
// extension to bring the saver up at the idle delay, and writes the screen, as the shell reads
// it back, two seconds into the run.
#include "host/png/png_file.h"
#include "support/desktop_look.h"
#include "support/gnome_shell_server.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr auto kLimit = std::chrono::seconds(30);
constexpr auto kIntoTheRun = std::chrono::seconds(2);

bool saverCovers(GnomeShellServer& shell) {
    for (const ShellWindow& window : shell.windows())
        if (window.appId == "quorvane" && window.fullscreen && window.width == kWidth &&
            window.height == kHeight)
            return true;
    return false;
}

bool writePng(const RgbPicture& picture, const char* path) {
    // The encoder takes OpenGL's rows, from the bottom.
    std::vector<std::uint8_t> rgba;
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) {
            const auto* pixel = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            rgba.insert(rgba.end(), {pixel[0], pixel[1], pixel[2], 255});
        }
    std::string png;
    if (!pngEncodeFrame(picture.width, picture.height, rgba, png))
        return false;
    std::ofstream file(path, std::ios::binary);
    file << png;
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: quorvane_gnome_picture OUT.png\n", stderr);
        return 2;
    }
    GnomeShellOptions options;
    options.monitors = {std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    options.background = desktopLook(kWidth, kHeight);
    GnomeShellServer shell(options);
    if (!shell.started()) {
        std::fprintf(stderr, "quorvane_gnome_picture: %s%s\n", shell.skipReason().c_str(),
                     shell.failure().c_str());
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (!saverCovers(shell)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "quorvane_gnome_picture: the saver did not come up\n%s",
                         shell.log().c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(kIntoTheRun);
    RgbPicture screen;
    if (!shell.screen(screen) || !writePng(screen, argv[1])) {
        std::fprintf(stderr, "quorvane_gnome_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
