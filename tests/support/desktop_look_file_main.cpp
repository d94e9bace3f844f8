// SPDX-License-Identifier: MIT
// quorvane_desktop_look FILE.png WIDTH HEIGHT: writes the desktop look of a desktop of that size
// to a PNG file, for runs given their desktop with --desktop (scripts/run.sh without a display).
#include "support/desktop_look_file.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int width = argc == 4 ? std::atoi(argv[2]) : 0;
    const int height = argc == 4 ? std::atoi(argv[3]) : 0;
    if (width <= 0 || height <= 0) {
        std::fputs("usage: quorvane_desktop_look FILE.png WIDTH HEIGHT\n", stderr);
        return 1;
    }
    if (!writeDesktopLookFile(argv[1], width, height)) {
        std::fprintf(stderr, "quorvane_desktop_look: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
