// SPDX-License-Identifier: MIT
// Runs the explode effect of one preset as fast as it goes, full screen on $DISPLAY, and reports
// now and then its frame rate, its piece count, the process's resident memory and the number of
// live display lists. Used by explode_fps.sh.
//
//   explode_run PRESET [--trails] [--frames N] [--warmup N] [--report N] [--grid XxY]
//               [--children N]
#include "capture/capture.h"
#include "common/screen_size.h"
#include "config/builtin_presets.h"
#include "config/control_ids.h"
#include "explode/piece_list.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "settings/settings.h"
#include "support/gl_test_context.h"
#include "support/root_picture.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Replays one preset with optional overrides and measures it in two passes, a warmup and the
// measured run. The order in main matters: the root picture is painted before the desktop is
// captured, settings are complete before anything is drawn, and the GL context exists before the
// scene and texture are set up. Both passes share one loop and one peak count, and each report
// reads the global piece list and queries the current context.
struct Options {
    const char* preset = nullptr;
    bool trails = false;
    long frames = 2000;
    long warmup = 300;
    long report = 0; // 0: only at the end
    float gridColumns = 0;
    float gridRows = 0;
    // Negative keeps the preset's own count; 0 is a real override.
    long children = -1;
};

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number starts after the six characters of "VmRSS:"; strtol skips the blanks and stops at
    // the unit, so "VmRSS:   51200 kB" gives 51200. Without such a line the result is -1.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Display-list names in use: Mesa hands out names above the highest one taken, so every live
// list lies below a freshly generated name.
long liveDisplayLists() {
    // The probe is deleted at once and the loop stops below it, so it never counts itself: a probe
    // of 8 tests names 1 to 7. This needs a current context and makes one GL call per name, so its
    // cost grows with the highest name in use.
    const GLuint probe = glGenLists(1);
    glDeleteLists(probe, 1);
    long live = 0;
    for (GLuint name = 1; name < probe; ++name)
        live += glIsList(name) ? 1 : 0;
    return live;
}

bool isExplodePreset(int id) {
    return id == idExplode1 || id == idExplode2 || id == idExplode3 || id == idExplode4;
}

bool parse(int argc, char** argv, Options& options) {
    // Wave presets are built in too, but only the four explode ids pass.
    if (argc < 2 || !isExplodePreset(builtinPresetId(argv[1])))
        return false;
    options.preset = argv[1];
    for (int k = 2; k < argc; ++k) {
        const std::string flag = argv[k];
        const bool hasValue = k + 1 < argc;
        // A flag that takes a value moves k past it, and one given last without its value falls
        // through to the final else and is refused. For --grid both numbers must convert: "30x25"
        // is accepted, "30" is not.
        if (flag == "--trails")
            options.trails = true;
        else if (flag == "--frames" && hasValue)
            options.frames = std::atol(argv[++k]);
        else if (flag == "--warmup" && hasValue)
            options.warmup = std::atol(argv[++k]);
        else if (flag == "--report" && hasValue)
            options.report = std::atol(argv[++k]);
        else if (flag == "--children" && hasValue)
            options.children = std::atol(argv[++k]);
        else if (flag == "--grid" && hasValue &&
                 std::sscanf(argv[++k], "%fx%f", &options.gridColumns, &options.gridRows) == 2)
            continue;
        else
            return false;
    }
    // At least one frame is required because the last frame triggers the closing report; a warmup
    // of 0 skips that pass.
    return options.frames > 0 && options.warmup >= 0;
}

void report(const char* phase, long frame, double fps, std::size_t peak) {
    std::printf("%-6s frame %8ld  fps %8.1f  pieces %6zu  peak %6zu  rss %7ld kB  lists %7ld\n",
                phase, frame, fps, pieceList.size(), peak, residentKilobytes(), liveDisplayLists());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: explode_run Explode1|Explode2|Explode3|Explode4 [--trails] "
                             "[--frames N] [--warmup N] [--report N] [--grid XxY] "
                             "[--children N]\n");
        return 2;
    }
    const char* displayName = std::getenv("DISPLAY");
    Display* display = displayName != nullptr ? XOpenDisplay(displayName) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "explode_run: no X display (set DISPLAY)\n");
        return 1;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // The connection served only to read the screen size; the root picture and the context are
    // given the display name instead.
    XCloseDisplay(display);
    setRootPicture(displayName,
                   [width, height](int x, int y) { return quadrantPicture(x, y, width, height); });

    setDefaultSettings();
    setBuiltinPresetSettings(builtinPresetId(options.preset));
    // Overrides come after the preset, which would otherwise overwrite them. Trails follow the
    // flag alone, whatever the preset says.
    Settings.useTrails = options.trails ? 1 : 0;
    if (options.gridColumns != 0 || options.gridRows != 0) {
        Settings.x_div = options.gridColumns;
        Settings.y_div = options.gridRows;
    }
    if (options.children >= 0)
        Settings.genChildren = static_cast<std::int32_t>(options.children);
    captureDesktop();
    GlTestContext context(width, height, displayName);
    if (!context.ready()) {
        std::fprintf(stderr, "explode_run: %s\n", context.failure().c_str());
        return 1;
    }
    setupScene();
    createScreenTexture();

    using Clock = std::chrono::steady_clock;
    std::size_t peak = pieceList.size();
    // Reports after each full interval and at the last frame: 2000 frames with an interval of 600
    // report at 600, 1200, 1800 and 2000, the last rate covering 200 frames. An interval of 0
    // leaves only the final report. The peak is captured by reference, so the run's figure
    // includes the warmup.
    const auto run = [&](long frames, long every, const char* phase) {
        auto since = Clock::now();
        long sinceFrame = 0;
        for (long frame = 1; frame <= frames; ++frame) {
            drawFrame(nullptr);
            context.swap();
            peak = std::max(peak, pieceList.size());
            if ((every > 0 && frame % every == 0) || frame == frames) {
                // Waits for the queued drawing to finish, so the rate counts completed frames and
                // not merely submitted ones.
                glFinish();
                const std::chrono::duration<double> seconds = Clock::now() - since;
                report(phase, frame, static_cast<double>(frame - sinceFrame) / seconds.count(),
                       peak);
                // Restarting the clock after the report keeps its list scan and printing out of
                // the next interval.
                since = Clock::now();
                sinceFrame = frame;
            }
        }
    };
    std::printf("%s%s on %dx%d, grid %gx%g, %d children\n", options.preset,
                options.trails ? " with trails" : "", screenWidth, screenHeight, Settings.x_div,
                Settings.y_div, Settings.genChildren);
    if (options.warmup > 0)
        run(options.warmup, 0, "warmup");
    run(options.frames, options.report, "run");
    // Empties the global list while the local context still exists.
    pieceList.destroyAll();
    return 0;
}
