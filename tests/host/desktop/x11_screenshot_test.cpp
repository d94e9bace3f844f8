// SPDX-License-Identifier: MIT
// Reading the _SCREENSAVER_SCREENSHOT pixmap of a window on a real X server: the picture comes
// out exactly, and a missing, foreign or vanished pixmap or window gives none without an X error
// reaching the process.
#include <gtest/gtest.h>

#include "host/desktop/x11_screenshot.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

int fatalErrors = 0;

int countError(Display*, XErrorEvent*) {
    ++fatalErrors;
    return 0;
}

class ScreenshotProperty : public ::testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under scripts/with-display.sh";
        // Any X error that escapes the code under test lands here and fails the test.
        fatalErrors = 0;
        XSetErrorHandler(countError);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 40, 0, 0, 0);
        property = XInternAtom(display, x11ScreenshotProperty, False);
    }
    void TearDown() override {
        if (!display)
            return;
        XDestroyWindow(display, window);
        XSync(display, False);
        EXPECT_EQ(fatalErrors, 0);
        XCloseDisplay(display);
    }
    // A pixmap of the screen's depth whose pixel (x, y) has red x * 5, green y * 7, blue 99.
    Pixmap knownPixmap(int width, int height) {
        int screen = DefaultScreen(display);
        Pixmap pixmap =
            XCreatePixmap(display, window, width, height, DefaultDepth(display, screen));
        XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        Visual* visual = DefaultVisual(display, screen);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long red = static_cast<unsigned long>(x * 5);
                unsigned long green = static_cast<unsigned long>(y * 7);
                XPutPixel(image, x, y,
                          (red << 16 & visual->red_mask) | (green << 8 & visual->green_mask) |
                              (99 & visual->blue_mask));
            }
        }
        GC gc = XCreateGC(display, pixmap, 0, nullptr);
        XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
        XFreeGC(display, gc);
        XDestroyImage(image);
        return pixmap;
    }
    // The call under test; afterwards any error it left unanswered would reach countError.
    bool read(Window from, RgbPicture& picture) {
        bool found = x11ReadScreenshot(display, from, picture);
        XSetErrorHandler(countError);
        XSync(display, False);
        return found;
    }
    void setProperty(Atom type, int format, unsigned long value) {
        XChangeProperty(display, window, property, type, format, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
        XSync(display, False);
    }
    Display* display = nullptr;
    Window window = 0;
    Atom property = None;
};

TEST_F(ScreenshotProperty, PictureComesOutExactly) {
    Pixmap pixmap = knownPixmap(48, 32);
    setProperty(XA_PIXMAP, 32, pixmap);
    RgbPicture picture;
    ASSERT_TRUE(read(window, picture));
    ASSERT_EQ(picture.width, 48);
    ASSERT_EQ(picture.height, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            const std::uint8_t* p = picture.rgb.data() + (y * 48 + x) * 3;
            ASSERT_EQ(p[0], x * 5) << x << "," << y;
            ASSERT_EQ(p[1], y * 7) << x << "," << y;
            ASSERT_EQ(p[2], 99) << x << "," << y;
        }
    }
    // The copy is the program's own: the host may free its pixmap at once.
    XFreePixmap(display, pixmap);
    XSync(display, False);
    EXPECT_EQ(picture.rgb[3 * 47], 47 * 5);
}

TEST_F(ScreenshotProperty, AVanishedPixmapIsNone) {
    Pixmap pixmap = knownPixmap(8, 8);
    setProperty(XA_PIXMAP, 32, pixmap);
    XFreePixmap(display, pixmap);
    XSync(display, False);
    RgbPicture picture;
    picture.width = 3;
    EXPECT_FALSE(read(window, picture));
    EXPECT_EQ(picture.width, 3);
}

TEST_F(ScreenshotProperty, NoOrForeignPropertyIsNone) {
    RgbPicture picture;
    EXPECT_FALSE(read(window, picture));
    Pixmap pixmap = knownPixmap(8, 8);
    setProperty(XA_CARDINAL, 32, pixmap);
    EXPECT_FALSE(read(window, picture));
    setProperty(XA_PIXMAP, 8, 0);
    EXPECT_FALSE(read(window, picture));
    // A window id that is no pixmap at all.
    setProperty(XA_PIXMAP, 32, window);
    EXPECT_FALSE(read(window, picture));
    XFreePixmap(display, pixmap);
}

TEST_F(ScreenshotProperty, AVanishedWindowIsNone) {
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 5, 5, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    RgbPicture picture;
    EXPECT_FALSE(read(gone, picture));
}

} // namespace
