// SPDX-License-Identifier: MIT
// A preview run of the real program (/p ID) on a private Xvfb whose desktop shows four coloured
// quadrants: its last frame, kept with --screenshot, is the scene of a full-screen run on the same
// desktop, scaled to the preview window: the whole desktop's picture, not a black window.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// The screen's aspect, so that the scene fills the preview as it fills the screen.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;
constexpr std::chrono::seconds kEndLimit{30};

// A flat, still wave: the same picture in every run and every frame.
const char* const kStillPicture =
    "REGEDIT4\n\n"
    "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"Mode\"=dword:00000001\n"
    "\"enableMovement\"=dword:00000000\n"
    "\"xyAmplitude\"=dword:00000000\n";

enum class Hue { red, green, blue, white, black, other };

// Lit and textured, the quadrants keep their hue but not their exact values.
Hue hueOf(const std::uint8_t* rgb) {
    const auto high = [](int value) { return value >= 100; };
    const auto low = [](int value) { return value <= 60; };
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    if (high(r) && high(g) && high(b))
        return Hue::white;
    if (low(r) && low(g) && low(b))
        return Hue::black;
    if (high(r) && low(g) && low(b))
        return Hue::red;
    if (low(r) && high(g) && low(b))
        return Hue::green;
    if (low(r) && low(g) && high(b))
        return Hue::blue;
    return Hue::other;
}

// The hue at a point of the picture given as fractions of its size, from the top left.
Hue hueAt(const RgbPicture& picture, double x, double y) {
    const int column = static_cast<int>(x * picture.width);
    const int row = static_cast<int>(y * picture.height);
    return hueOf(picture.rgb.data() + (static_cast<std::size_t>(row) * picture.width + column) * 3);
}

class PreviewScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, kScreenWidth, kScreenHeight));
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        config.writeStore(kStillPicture);
    }

    void TearDown() override {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    // A preview window of the test's own in the bottom-right corner of the screen, on the
    // desktop for both runs, so that both snapshot the same desktop.
    Window openPreviewWindow() {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        const Window window = XCreateWindow(
            display, DefaultRootWindow(display), kScreenWidth - kPreviewWidth,
            kScreenHeight - kPreviewHeight, kPreviewWidth, kPreviewHeight, 0, CopyFromParent,
            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    // Runs the saver for two frames with the arguments; the last frame.
    RgbPicture lastFrame(std::vector<std::string> arguments, const std::string& name) {
        const std::string shot = config.path() + "/" + name + ".png";
        arguments.insert(arguments.end(), {"--frames", "2", "--screenshot", shot});
        SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
        RgbPicture frame;
        EXPECT_TRUE(saver.waitForExit(kEndLimit)) << name << " did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_TRUE(pictureLoadFile(shot, frame)) << "no screenshot of " << name;
        return frame;
    }

    XvfbServer server{kScreenWidth, kScreenHeight};
    Display* display = nullptr;
    TempConfigHome config;
};

TEST_F(PreviewScene, APreviewShowsTheFullScreenScaledToItsWindow) {
    const Window preview = openPreviewWindow();
    const RgbPicture screen = lastFrame({"/s"}, "screen");
    const RgbPicture small = lastFrame({"/p", std::to_string(preview)}, "preview");
    XDestroyWindow(display, preview);
    ASSERT_EQ(screen.width, kScreenWidth);
    ASSERT_EQ(small.width, kPreviewWidth);
    ASSERT_EQ(small.height, kPreviewHeight);

    // Point by point on a grid, the hue of the full-screen frame wherever it is clear: where
    // the grid's neighbouring points have it too, away from the blurred edges between hues. And
    // all four quadrants show.
    constexpr int kColumns = 32;
    constexpr int kRows = 24;
    const auto screenHue = [&screen](int column, int row) {
        return hueAt(screen, (column + 0.5) / kColumns, (row + 0.5) / kRows);
    };
    bool seen[static_cast<int>(Hue::other) + 1] = {};
    for (int row = 1; row + 1 < kRows; ++row) {
        for (int column = 1; column + 1 < kColumns; ++column) {
            const Hue expected = screenHue(column, row);
            if (expected == Hue::other || screenHue(column - 1, row) != expected ||
                screenHue(column + 1, row) != expected || screenHue(column, row - 1) != expected ||
                screenHue(column, row + 1) != expected)
                continue;
            seen[static_cast<int>(expected)] = true;
            const double x = (column + 0.5) / kColumns;
            const double y = (row + 0.5) / kRows;
            EXPECT_EQ(static_cast<int>(hueAt(small, x, y)), static_cast<int>(expected))
                << "at " << x << ", " << y;
        }
    }
    // The picture stands upright and centred: around the preview's centre, the quadrants lie
    // as on the screen.
    const struct {
        double x, y;
        Hue hue;
    } aroundTheCentre[] = {
        {0.45, 0.45, Hue::red},
        {0.55, 0.45, Hue::green},
        {0.45, 0.55, Hue::blue},
        {0.55, 0.55, Hue::white},
    };
    for (const auto& point : aroundTheCentre)
        EXPECT_EQ(static_cast<int>(hueAt(small, point.x, point.y)), static_cast<int>(point.hue))
            << "at " << point.x << ", " << point.y;
    for (Hue quadrant : {Hue::red, Hue::green, Hue::blue, Hue::white})
        EXPECT_TRUE(seen[static_cast<int>(quadrant)]) << static_cast<int>(quadrant);
}

} // namespace
