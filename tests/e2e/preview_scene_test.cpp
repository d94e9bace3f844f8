// SPDX-License-Identifier: MIT
// A preview run of the real program (/p ID) on a private Xvfb whose desktop shows four coloured
// quadrants: its last frame, kept with --screenshot, is the scene of a full-screen run on the same
// desktop, scaled to the preview window: the whole desktop's picture, not a black window.
#include <gtest/gtest.h>

#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_scene_run.h"
#include "host/desktop/picture_file.h"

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

class PreviewScene : public StillSceneRun {
  protected:
    PreviewScene() : StillSceneRun(kScreenWidth, kScreenHeight) {}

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
};

TEST_F(PreviewScene, APreviewShowsTheFullScreenScaledToItsWindow) {
    const Window preview = openPreviewWindow();
    const RgbPicture screen = lastFrame({"/s"}, "screen");
    const RgbPicture small = lastFrame({"/p", std::to_string(preview)}, "preview");
    XDestroyWindow(display, preview);
    ASSERT_EQ(screen.width, kScreenWidth);
    ASSERT_EQ(small.width, kPreviewWidth);
    ASSERT_EQ(small.height, kPreviewHeight);

    // Point by point, the full-screen frame's hues wherever they are clear.
    expectSameScene(screen, small);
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
}

} // namespace
