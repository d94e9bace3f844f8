// SPDX-License-Identifier: MIT
// GLX's configs described in one pass against each attribute asked of the GL library, for every
// config the X server of the tests offers (Xvfb, or any server DISPLAY names), and the format
// the choice takes from each.
#include <gtest/gtest.h>

#include "platform/x11/glx_format_descriptions.h"
#include "platform/x11/x11_gl_drawable.h"
#include "render/pixel_format.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>
#include <vector>

namespace {

// The index (from 1) of the best-scored qualifying description, as bestPixelFormat picks it.
int best(const std::vector<PIXELFORMATDESCRIPTOR>& descriptions) {
    int bestScore = 0;
    int bestIndex = 0;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        if (!pixelFormatQualifies(descriptions[i]))
            continue;
        const int score = pixelFormatScore(descriptions[i]);
        if (score > bestScore) {
            bestScore = score;
            bestIndex = static_cast<int>(i) + 1;
        }
    }
    return bestIndex;
}

TEST(GlxFormatDescriptionsTest, OnePassDescribesEveryConfigAsTheLibraryReadsIt) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: the test needs DISPLAY";
    X11GlDrawable x11(display);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    ASSERT_NE(configs, nullptr);
    ASSERT_GT(count, 0);
    const std::vector<PIXELFORMATDESCRIPTOR> onePass = glxDescribeConfigs(x11, configs, count);
    const std::vector<PIXELFORMATDESCRIPTOR> oneByOne =
        glxDescribeConfigsOneByOne(x11, configs, count);
    XFree(configs);
    ASSERT_EQ(onePass.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(oneByOne.size(), static_cast<std::size_t>(count));
    int windowFormats = 0;
    for (int i = 0; i < count; ++i) {
        const PIXELFORMATDESCRIPTOR& fast = onePass[static_cast<std::size_t>(i)];
        const PIXELFORMATDESCRIPTOR& read = oneByOne[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::memcmp(&fast, &read, sizeof(fast)), 0)
            << "format " << i + 1 << ": flags " << fast.dwFlags << " / " << read.dwFlags
            << ", colour " << int(fast.cColorBits) << " / " << int(read.cColorBits) << ", depth "
            << int(fast.cDepthBits) << " / " << int(read.cDepthBits) << ", accum "
            << int(fast.cAccumBits) << " / " << int(read.cAccumBits);
        windowFormats += (read.dwFlags & PFD_DRAW_TO_WINDOW) != 0 ? 1 : 0;
    }
    // Formats of every kind were compared, window and other.
    EXPECT_GT(windowFormats, 0);
    EXPECT_LT(windowFormats, count);
    const int chosen = best(onePass);
    EXPECT_GT(chosen, 0);
    EXPECT_EQ(chosen, best(oneByOne));
    RecordProperty("formats", count);
    RecordProperty("chosen_index", chosen);
}

} // namespace
