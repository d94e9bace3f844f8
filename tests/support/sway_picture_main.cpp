// SPDX-License-Identifier: MIT
// quorvane_sway_picture QUORVANE OUT.png: the saver as it runs on sway, for the README. Starts a
// private headless sway with one 1024 x 768 output showing the desktop look, runs the saver
// (QUORVANE) on it for 90 frames with seed 1, and writes its last frame to OUT.png.
#include "support/desktop_look.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"

#include <cstdio>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: quorvane_sway_picture QUORVANE OUT.png\n", stderr);
        return 2;
    }
    SwayServer sway(kWidth, kHeight);
    if (!sway.started()) {
        std::fprintf(stderr, "quorvane_sway_picture: %s\n", sway.failure().c_str());
        return 1;
    }
    const ::testing::AssertionResult shown =
        showSwayPicture(sway, "HEADLESS-1", kWidth, kHeight, desktopLook(kWidth, kHeight));
    if (!shown) {
        std::fprintf(stderr, "quorvane_sway_picture: %s\n", shown.message());
        return 1;
    }
    if (!sway.runClient(
            {argv[1], "/s", "--seed", "1", "--frames", "90", "--screenshot", argv[2]})) {
        std::fprintf(stderr, "quorvane_sway_picture: the saver's run on sway failed\n");
        return 1;
    }
    return 0;
}
