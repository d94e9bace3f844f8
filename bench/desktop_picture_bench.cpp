// SPDX-License-Identifier: MIT
// What the desktop snapshot's other sources cost at the start of a run: drawing the program's
// own picture at the texture's sizes, fitting a photo to the screen, stretching a picture into
// the snapshot, and copying XScreenSaver's screenshot pixmap out of the X server ($DISPLAY).
#include "host/desktop/own_picture.h"
#include "host/desktop/picture.h"
#include "host/desktop/desktop_picture.h"
#include "host/desktop/x11_screenshot.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

// Each Args pair arrives as range(0) and range(1), so one function times both the 512 x 256 and
// the 2048 x 2048 picture.
void drawOwnPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureDrawOwn(width, height, 16.0 / 9.0));
}
BENCHMARK(drawOwnPicture)->Args({512, 256})->Args({2048, 2048})->Unit(benchmark::kMillisecond);

void fitPhotoToScreen(benchmark::State& state) {
    // Drawn before the loop so that only the fitting is timed; 4000 x 3000 is 4:3 and the target
    // 16:9, so the shapes differ.
    const RgbPicture photo = pictureDrawOwn(4000, 3000);
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureFitInto(photo, 1920, 1080));
}
BENCHMARK(fitPhotoToScreen)->Unit(benchmark::kMillisecond);

void stretchPictureIntoSnapshot(benchmark::State& state) {
    DesktopPicture choice;
    choice.picture = pictureDrawOwn(1920, 1080);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // Three bytes a pixel, multiplied as size_t from the first factor on: 2048 x 2048 needs
    // 12,582,912 bytes. One buffer serves all iterations, which keeps its allocation out of the
    // timing.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (auto _ : state)
        stretchChosenPicture(choice, 1920, 1080, width, height, pixels.data());
}
BENCHMARK(stretchPictureIntoSnapshot)
    ->Args({512, 256})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond);

void readScreenshotPixmap(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // Returning before the loop is needed after SkipWithError; the run is then reported as an
        // error, not a time.
        state.SkipWithError("no X display: run under scripts/with-display.sh");
        return;
    }
    const int screen = DefaultScreen(display);
    // Never mapped: the window is only there to carry the property that names the pixmap.
    Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 64, 64, 0, 0, 0);
    Pixmap pixmap = XCreatePixmap(display, window, 1920, 1080,
                                  static_cast<unsigned>(DefaultDepth(display, screen)));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, 0x336699);
    // A new pixmap's contents are undefined until something is drawn into it.
    XFillRectangle(display, pixmap, gc, 0, 0, 1920, 1080);
    XFreeGC(display, gc);
    // Xlib takes format 32 property data as an array of longs, even where a long has 64 bits, so
    // the id must not be narrowed to a 32-bit type.
    unsigned long id = pixmap;
    XChangeProperty(display, window, XInternAtom(display, x11ScreenshotProperty, False), XA_PIXMAP,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
    // Waits until the server has handled the requests queued above, so that the first iteration
    // doesn't pay for the fill.
    XSync(display, False);
    RgbPicture picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(x11ReadScreenshot(display, window, picture));
    XFreePixmap(display, pixmap);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
BENCHMARK(readScreenshotPixmap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
