// SPDX-License-Identifier: MIT
// --aspect on a 16:9 screen whose desktop shows a white square on black, drawn as the flat, still
// wave: with the window's aspect the square stays square, full screen and in a window of its own
// after it changed shape; with the fixed 4:3 (the default, or --aspect 4:3) it does not.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/still_scene_run.h"
#include "e2e/x11_watch.h"
#include "host/desktop/picture_file.h"
#include "support/root_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
constexpr int kSquareSide = 300;
// The edges of the square are blurred by the texture's stretch; each can move by a few pixels.
constexpr int kEdgeTolerance = 4;
// A square at the fixed 4:3 on 16:9 comes out a third wider than tall, and in the tall window a
// good deal narrower: far more than this either way.
constexpr int kClearlyOutOfSquare = 40;
constexpr std::chrono::seconds kHangLimit{30};

Rgb squareDesktop(int x, int y) {
    const bool inside = std::abs(x - kScreenWidth / 2) < kSquareSide / 2 &&
                        std::abs(y - kScreenHeight / 2) < kSquareSide / 2;
    const std::uint8_t level = inside ? 255 : 0;
    return {level, level, level};
}

// The width and height of the bright part of a frame: the square as the run drew it.
struct Extent {
    int width = 0;
    int height = 0;
};

Extent brightExtent(const RgbPicture& frame) {
    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
            if (p[0] + p[1] + p[2] >= 3 * 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return right < 0 ? Extent{} : Extent{right - left + 1, bottom - top + 1};
}

struct AspectCase {
    const char* name;
    std::vector<std::string> options;
    bool window;      // --window, resized to a tall shape once it draws; else /s
    bool keepsSquare; // the window's aspect
};

void PrintTo(const AspectCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class AspectRun : public StillSceneRun, public ::testing::WithParamInterface<AspectCase> {
  protected:
    AspectRun() : StillSceneRun(kScreenWidth, kScreenHeight) {}

    void SetUp() override {
        StillSceneRun::SetUp();
        ASSERT_TRUE(setRootPicture(server.display(), squareDesktop));
    }

    // The last frame of the case's run.
    RgbPicture lastFrame(const AspectCase& testCase) {
        const std::string shot = config.path() + "/frame.png";
        std::vector<std::string> arguments = testCase.options;
        arguments.insert(arguments.end(), {"--screenshot", shot});
        if (!testCase.window)
            arguments.insert(arguments.end(), {"/s", "--frames", "3"});
        SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
        if (testCase.window)
            resizeThenEnd(saver);
        RgbPicture frame;
        EXPECT_TRUE(saver.waitForExit(kHangLimit));
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_TRUE(pictureLoadFile(shot, frame)) << "no screenshot";
        return frame;
    }

    // Waits until the middle of the drawable shows the square: frames are drawn at its size.
    bool waitForSquareShown(Window drawable) {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, drawable, &attributes) != 0) {
                XImage* image = XGetImage(display, drawable, attributes.width / 2,
                                          attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
                const bool bright = image != nullptr && (XGetPixel(image, 0, 0) & 0xFF) >= 128;
                if (image != nullptr)
                    XDestroyImage(image);
                if (bright)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Makes the run's window narrower than tall once it draws, lets it draw at that shape, and
    // ends it.
    void resizeThenEnd(SaverProcess& saver) {
        constexpr int newWidth = 600;
        constexpr int newHeight = 700;
        const Window window = waitForWindowedSaver(display, kHangLimit);
        ASSERT_NE(window, 0u) << saver.errorOutput();
        const Window drawable = waitForDrawable(display, window, kHangLimit);
        ASSERT_TRUE(waitForSquareShown(drawable)) << "no frame was drawn";
        XResizeWindow(display, window, newWidth, newHeight);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        XWindowAttributes attributes{};
        while (std::chrono::steady_clock::now() < deadline &&
               XGetWindowAttributes(display, drawable, &attributes) != 0 &&
               attributes.width != newWidth)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(attributes.width, newWidth) << "the drawing did not follow";
        // Some frames at the new shape.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        saver.signal(SIGTERM);
    }
};

TEST_P(AspectRun, TheWindowsAspectKeepsTheDesktopsSquareSquare) {
    const RgbPicture frame = lastFrame(GetParam());
    const Extent square = brightExtent(frame);
    ASSERT_GT(square.height, kSquareSide / 4) << "no square in the frame";
    if (GetParam().keepsSquare) {
        EXPECT_NEAR(square.width, square.height, kEdgeTolerance)
            << square.width << " x " << square.height;
    } else {
        EXPECT_GT(std::abs(square.width - square.height), kClearlyOutOfSquare)
            << square.width << " x " << square.height;
    }
}

const AspectCase aspectCases[] = {
    {"Default", {}, false, false},
    {"FourByThree", {"--aspect", "4:3"}, false, false},
    {"Window", {"--aspect", "window"}, false, true},
    {"WindowOfItsOwnReshaped", {"--aspect=window", "--window"}, true, true},
    {"WindowOfItsOwnReshapedAtFourByThree", {"--window"}, true, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, AspectRun, ::testing::ValuesIn(aspectCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
