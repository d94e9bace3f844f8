// SPDX-License-Identifier: MIT
// The saver as XScreenSaver's hack, run the way xscreensaver-settings runs its preview: a window
// carrying a _SCREENSAVER_SCREENSHOT pixmap of a known picture, the saver started on it with
// --window-id, the picture looked for in the frames it draws. The user's ~/.xscreensaver decides
// whether the desktop may be shown; a run of the saver's own always shows the screen.
#include <gtest/gtest.h>

#include "e2e/picture_hues.h"
#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "host/desktop/picture_file.h"
#include "support/quadrant_desktop.h"
#include "support/root_picture.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 240;
constexpr std::chrono::milliseconds RunTimeout{60000};

struct Frame : RgbPicture {
    // The hue at a point given as fractions of the frame, from the top left.
    Hue at(double x, double y) const { return hueAt(*this, x, y); }
};

void writePng(const std::string& path, int width, int height, Rgb left, Rgb right) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& c = x < width / 2 ? left : right;
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));
}

class XScreenSaverHost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(showQuadrantPicture(server, ScreenWidth, ScreenHeight));
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        config.writeStore(kStillWallStore);
        preview = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, PreviewWidth,
                                      PreviewHeight, 0, 0, 0);
        XMapWindow(display, preview);
        XSync(display, False);
    }
    void TearDown() override {
        if (display) {
            if (screenshot != None)
                XFreePixmap(display, screenshot);
            XDestroyWindow(display, preview);
            XCloseDisplay(display);
        }
    }

    // What xscreensaver-settings does: a full-screen screenshot, yellow on the left and cyan on
    // the right, stored as a pixmap on the preview window.
    void storeScreenshot() {
        int screen = DefaultScreen(display);
        screenshot = XCreatePixmap(display, preview, ScreenWidth, ScreenHeight,
                                   static_cast<unsigned>(DefaultDepth(display, screen)));
        GC gc = XCreateGC(display, screenshot, 0, nullptr);
        XSetForeground(display, gc, 0xFFFF00);
        XFillRectangle(display, screenshot, gc, 0, 0, ScreenWidth / 2, ScreenHeight);
        XSetForeground(display, gc, 0x00FFFF);
        XFillRectangle(display, screenshot, gc, ScreenWidth / 2, 0, ScreenWidth / 2, ScreenHeight);
        XFreeGC(display, gc);
        Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
        unsigned long id = screenshot;
        XChangeProperty(display, preview, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&id), 1);
        XSync(display, False);
    }

    // Takes the preview window off the screen, so that a grab sees the root picture alone.
    void hidePreview() {
        XUnmapWindow(display, preview);
        XSync(display, False);
    }

    void writePrefs(const std::string& text) { std::ofstream(home + "/.xscreensaver") << text; }

    // Runs the saver with args for one frame and reads it back.
    Frame run(std::vector<std::string> args) {
        std::string shot = home + "/frame.png";
        args.insert(args.end(), {"--frames", "1", "--screenshot", shot});
        Frame frame;
        SaverProcess saver(
            args,
            {{"DISPLAY", server.display()}, {"HOME", home}, {"XSCREENSAVER_WINDOW", std::nullopt}});
        EXPECT_TRUE(saver.waitForExit(RunTimeout)) << "the saver did not end";
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_TRUE(pictureLoadFile(shot, frame)) << shot;
        return frame;
    }

    std::vector<std::string> onPreview() const {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", preview);
        return {"--root", "--window-id", id};
    }

    XvfbServer server{ScreenWidth, ScreenHeight};
    TempConfigHome config;
    Display* display = nullptr;
    Window preview = 0;
    Pixmap screenshot = None;
    TempFolder temp{"quorvane-host"};
    const std::string home = temp.path();
};

// Points of the picture's left and right halves, high enough to miss the bottom quadrants.
constexpr double LeftX = 0.40;
constexpr double RightX = 0.60;
constexpr double UpperY = 0.42;
constexpr double LowerY = 0.58;

TEST_F(XScreenSaverHost, ShowsTheScreenshotItWasHanded) {
    storeScreenshot();
    writePrefs("grabDesktopImages:\tTrue\n");
    Frame frame = run(onPreview());
    ASSERT_EQ(frame.width, PreviewWidth);
    EXPECT_EQ(frame.at(LeftX, UpperY), Hue::yellow);
    EXPECT_EQ(frame.at(LeftX, LowerY), Hue::yellow);
    EXPECT_EQ(frame.at(RightX, UpperY), Hue::cyan);
    EXPECT_EQ(frame.at(RightX, LowerY), Hue::cyan);
}

TEST_F(XScreenSaverHost, WithoutDesktopImagesShowsItsOwnPictureInstead) {
    storeScreenshot();
    writePrefs("grabDesktopImages:\tFalse\nchooseRandomImages:\tFalse\n");
    Frame frame = run(onPreview());
    ASSERT_EQ(frame.width, PreviewWidth);
    for (double x : {LeftX, RightX}) {
        for (double y : {UpperY, LowerY}) {
            Hue hue = frame.at(x, y);
            EXPECT_NE(hue, Hue::yellow) << x << "," << y;
            EXPECT_NE(hue, Hue::cyan) << x << "," << y;
            EXPECT_NE(hue, Hue::black) << x << "," << y;
        }
    }
    // Nor the screen behind the host's window.
    EXPECT_NE(frame.at(LeftX, UpperY), Hue::red);
    EXPECT_NE(frame.at(RightX, UpperY), Hue::green);
}

TEST_F(XScreenSaverHost, WithoutDesktopImagesShowsAPictureOfTheUsersFolder) {
    storeScreenshot();
    std::string folder = home + "/Pictures/2026";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    writePng(folder + "/halves.png", ScreenWidth / 10, ScreenHeight / 10, Rgb{255, 0, 255},
             Rgb{0, 255, 0});
    writePrefs("grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: ~/Pictures\n");
    Frame frame = run(onPreview());
    EXPECT_EQ(frame.at(LeftX, UpperY), Hue::magenta);
    EXPECT_EQ(frame.at(LeftX, LowerY), Hue::magenta);
    EXPECT_EQ(frame.at(RightX, UpperY), Hue::green);
    EXPECT_EQ(frame.at(RightX, LowerY), Hue::green);
}

TEST_F(XScreenSaverHost, WithoutAScreenshotNeverGrabsTheHostsScreen) {
    writePrefs("grabDesktopImages:\tTrue\n");
    Frame frame = run(onPreview());
    EXPECT_NE(frame.at(LeftX, UpperY), Hue::red);
    EXPECT_NE(frame.at(RightX, UpperY), Hue::green);
    EXPECT_NE(frame.at(LeftX, LowerY), Hue::black);
}

TEST_F(XScreenSaverHost, ARunOfItsOwnShowsTheScreenWhateverThePreferences) {
    hidePreview();
    writePrefs("grabDesktopImages:\tFalse\n");
    Frame frame = run({"/s"});
    ASSERT_EQ(frame.width, ScreenWidth);
    EXPECT_EQ(frame.at(LeftX, UpperY), Hue::red);
    EXPECT_EQ(frame.at(RightX, UpperY), Hue::green);
    EXPECT_EQ(frame.at(LeftX, LowerY), Hue::blue);
    EXPECT_EQ(frame.at(RightX, LowerY), Hue::white);
}

TEST_F(XScreenSaverHost, AUniformScreenGivesItsOwnPicture) {
    hidePreview();
    ASSERT_TRUE(setRootPicture(server.display(), [](int, int) { return Rgb{0, 0, 0}; }));
    Frame frame = run({"/s"});
    EXPECT_NE(frame.at(LeftX, UpperY), Hue::black);
    EXPECT_NE(frame.at(RightX, LowerY), Hue::black);
}

} // namespace
