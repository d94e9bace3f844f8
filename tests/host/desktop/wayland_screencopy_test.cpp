// SPDX-License-Identifier: MIT
// The copies of the outputs of a headless sway that shows known pictures as its backgrounds:
// the pixels, the size and the name of each output, and a turned output the way it shows.
#include "host/desktop/wayland_screencopy.h"

#include "support/ext_capture_compositor.h"
#include "support/root_picture.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <wayland-client-protocol.h>
#include <wayland-client.h>

namespace {

constexpr auto copyLimit = std::chrono::seconds(5);

// The outputs' copies through a connection of the test's own.
std::vector<WaylandOutputCopy> copyOutputs(const std::string& socket) {
    wl_display* display = wl_display_connect(socket.c_str());
    if (display == nullptr) {
        ADD_FAILURE() << "cannot connect to " << socket;
        return {};
    }
    WaylandConnection connection;
    std::vector<WaylandOutputCopy> copies;
    if (waylandBindConnection(display, &connection))
        copies = waylandCopyOutputs(connection, copyLimit);
    else
        ADD_FAILURE() << "cannot bind the globals of " << socket;
    waylandReleaseConnection(&connection);
    wl_display_disconnect(display);
    return copies;
}

// Every pixel of picture against colourAt; says where the first that differs is.
::testing::AssertionResult pictureShows(const RgbPicture& picture, int width, int height,
                                        const std::function<Rgb(int x, int y)>& colourAt) {
    if (picture.width != width || picture.height != height)
        return ::testing::AssertionFailure()
               << "the copy is " << picture.width << " x " << picture.height << ", not " << width
               << " x " << height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb colour = colourAt(x, y);
            const std::uint8_t* p = picture.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            if (p[0] != colour.red || p[1] != colour.green || p[2] != colour.blue)
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << " the copy has " << int{p[0]} << ","
                       << int{p[1]} << "," << int{p[2]} << ", the desktop " << int{colour.red}
                       << "," << int{colour.green} << "," << int{colour.blue};
        }
    return ::testing::AssertionSuccess();
}

std::function<Rgb(int, int)> quadrants(int width, int height) {
    return [width, height](int x, int y) { return quadrantPicture(x, y, width, height); };
}

// Eight upright bands of colour, told apart from the quadrants and from each other.
Rgb bands(int x, int, int width) {
    const int band = x * 8 / width;
    return {static_cast<std::uint8_t>(band * 32), static_cast<std::uint8_t>(255 - band * 32),
            static_cast<std::uint8_t>(band % 2 * 200)};
}

TEST(WaylandScreencopy, CopiesTheOutputAsItShowsTheDesktop) {
    SwayServer server(1024, 768);
    ASSERT_TRUE(server.started()) << server.failure();
    ASSERT_TRUE(showSwayQuadrantPicture(server, "HEADLESS-1", 1024, 768));
    const std::vector<WaylandOutputCopy> copies = copyOutputs(server.waylandSocket());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].name, "HEADLESS-1");
    // sway 1.7 offers wlroots' screencopy only.
    EXPECT_EQ(copies[0].protocol, WaylandCopyProtocol::wlrScreencopy);
    EXPECT_TRUE(pictureShows(copies[0].picture, 1024, 768, quadrants(1024, 768)));
}

TEST(WaylandScreencopy, CopiesEachOutputItsOwnPicture) {
    SwayServer server(1024, 768);
    ASSERT_TRUE(server.started()) << server.failure();
    const std::string second = server.addOutput(640, 480);
    ASSERT_FALSE(second.empty()) << "sway could not add an output";
    const auto secondPicture = [](int x, int y) { return bands(x, y, 640); };
    ASSERT_TRUE(showSwayQuadrantPicture(server, "HEADLESS-1", 1024, 768));
    ASSERT_TRUE(showSwayPicture(server, second, 640, 480, secondPicture));
    const std::vector<WaylandOutputCopy> copies = copyOutputs(server.waylandSocket());
    ASSERT_EQ(copies.size(), 2u);
    for (const WaylandOutputCopy& copy : copies) {
        SCOPED_TRACE(copy.name);
        EXPECT_EQ(copy.protocol, WaylandCopyProtocol::wlrScreencopy);
        if (copy.name == "HEADLESS-1")
            EXPECT_TRUE(pictureShows(copy.picture, 1024, 768, quadrants(1024, 768)));
        else if (copy.name == second)
            EXPECT_TRUE(pictureShows(copy.picture, 640, 480, secondPicture));
        else
            ADD_FAILURE() << "an output sway does not list";
    }
}

// sway draws a turned or mirrored output's desktop into a buffer of the output's own width and
// height; the copy shows it upright, as the user sees it.
TEST(WaylandScreencopy, CopiesATurnedOutputTheWayItShows) {
    SwayServer server(1024, 768);
    ASSERT_TRUE(server.started()) << server.failure();
    for (const char* transform :
         {"90", "180", "270", "flipped", "flipped-90", "flipped-180", "flipped-270", "normal"}) {
        SCOPED_TRACE(transform);
        ASSERT_TRUE(server.command(std::string("output HEADLESS-1 transform ") + transform));
        const bool quarterTurn = std::string(transform).find("90") != std::string::npos ||
                                 std::string(transform).find("270") != std::string::npos;
        const int width = quarterTurn ? 768 : 1024;
        const int height = quarterTurn ? 1024 : 768;
        ASSERT_TRUE(showSwayQuadrantPicture(server, "HEADLESS-1", width, height));
        const std::vector<WaylandOutputCopy> copies = copyOutputs(server.waylandSocket());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(pictureShows(copies[0].picture, width, height, quadrants(width, height)));
    }
}

// A compositor that offers ext-image-copy-capture (sway 1.7 does not): the copy goes through its
// capture session, in the one format it offers, under the transform its frame reports.
TEST(WaylandImageCopyCapture, CopiesInTheFormatOfferedUnderTheFrameTransform) {
    constexpr int width = 64;
    constexpr int height = 48;
    const struct {
        const char* name;
        std::uint32_t format;
        std::uint32_t transform;
        std::function<Rgb(int x, int y)> shown;
    } cases[] = {
        {"XRGB8888 upright", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL,
         quadrants(width, height)},
        {"XBGR2101010 turned half round", WL_SHM_FORMAT_XBGR2101010, WL_OUTPUT_TRANSFORM_180,
         [](int x, int y) {
             return quadrantPicture(width - 1 - x, height - 1 - y, width, height);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExtCaptureCompositor compositor(
            {width, height, c.format, c.transform, quadrants(width, height)});
        ASSERT_TRUE(compositor.started());
        const std::vector<WaylandOutputCopy> copies = copyOutputs(compositor.socket());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].name, "STAND-IN-1");
        EXPECT_EQ(copies[0].protocol, WaylandCopyProtocol::imageCopyCapture);
        EXPECT_TRUE(pictureShows(copies[0].picture, width, height, c.shown));
    }
}

// The copy takes the output and the globals from the run's connection: it asks the compositor
// for no registry beyond the connection's own.
TEST(WaylandImageCopyCapture, CopiesOnTheRegistryOfTheConnection) {
    ExtCaptureCompositor compositor(
        {64, 48, WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL, quadrants(64, 48)});
    ASSERT_TRUE(compositor.started());
    const std::vector<WaylandOutputCopy> copies = copyOutputs(compositor.socket());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].protocol, WaylandCopyProtocol::imageCopyCapture);
    EXPECT_EQ(compositor.registriesMade(), 1);
}

} // namespace
