// SPDX-License-Identifier: MIT
// The built saver full screen on a compositor of the tests' own with two outputs side by side and
// no copy of them, as KDE's KWin: the group's process asks the tests' stand-in portal once, and
// each output's run shows its own output's part of the portal's picture, placed by xdg-output;
// the portal's file is removed; a cancel at once without a pictures folder is one line for the
// whole group.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "e2e/still_wall.h"
#include "host/desktop/desktop_part.h"
#include "support/layer_shell_compositor.h"
#include "support/portal_bus.h"
#include "support/root_picture.h"
#include "support/temp_config_home.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Layers = LayerShellCompositor::Layers;

constexpr LayerShellCompositor::OutputSize kFirst{160, 120};
constexpr LayerShellCompositor::OutputSize kSecond{200, 120};
// The portal's picture of both: the quadrant picture over the whole desktop, so that the left
// output's part is all red and blue, the right one's mostly green and white.
constexpr int kDesktopWidth = kFirst.width + kSecond.width;
constexpr int kDesktopHeight = 120;
// Hang detection only: how long a test waits before it calls a run stuck.
constexpr std::chrono::seconds kHangLimit{30};

RgbPicture portalPicture() {
    RgbPicture picture;
    picture.width = kDesktopWidth;
    picture.height = kDesktopHeight;
    for (int y = 0; y < kDesktopHeight; ++y)
        for (int x = 0; x < kDesktopWidth; ++x) {
            const Rgb colour = quadrantPicture(x, y, kDesktopWidth, kDesktopHeight);
            picture.rgb.insert(picture.rgb.end(), {colour.red, colour.green, colour.blue});
        }
    return picture;
}

std::size_t linesSaying(const std::string& path, const std::string& what) {
    std::ifstream file(path);
    std::size_t count = 0;
    for (std::string line; std::getline(file, line);)
        count += line == what ? 1 : 0;
    return count;
}

bool present(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

class WaylandPortalOutputs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(compositor.started());
        ASSERT_TRUE(bus.started()) << bus.failure();
    }

    std::unique_ptr<SaverProcess> start(const std::vector<std::string>& arguments,
                                        const std::string& pictures) {
        auto environment = compositor.clientEnvironment();
        environment["XDG_CONFIG_HOME"] = config.path();
        environment["QUORVANE_PLATFORM"] = "wayland";
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        environment["XDG_PICTURES_DIR"] = pictures;
        return std::make_unique<SaverProcess>(arguments, environment);
    }

    LayerShellCompositor compositor{{kFirst, kSecond}};
    PortalBus bus;
    TempFolder folder{"quorvane-portal-outputs"};
    TempConfigHome config;
};

TEST_F(WaylandPortalOutputs, OneCallForTheGroupAndEachRunShowsItsOutputsPart) {
    const std::string shot = folder.path() + "/shot.png";
    const std::string calls = folder.path() + "/calls";
    ASSERT_TRUE(
        bus.startPortal(QUORVANE_PORTAL_STAND_IN,
                        {"--write", shot, "--calls", calls, "--size",
                         std::to_string(kDesktopWidth) + "x" + std::to_string(kDesktopHeight)}))
        << bus.failure();
    config.writeStore(kStillWallStore);
    // The first frame, the wall as it was before any box flies, stays up for the delay's time.
    auto saver = start({"/s", "--delay", "10000000"}, folder.path());
    const RgbPicture whole = portalPicture();
    const std::vector<DesktopArea> places = {{0, 0, kFirst.width, kFirst.height},
                                             {kFirst.width, 0, kSecond.width, kSecond.height}};
    for (std::size_t output = 0; output < places.size(); ++output) {
        SCOPED_TRACE("output " + std::to_string(output));
        ASSERT_TRUE(compositor.waitForLayers(
            output, [](const Layers& layers) { return layers.pictures > 0; }, kHangLimit))
            << saver->errorOutput();
        expectWallTilesDesktop(compositor.lastPictureOn(output),
                               desktopPartOf(whole, places, output));
    }
    EXPECT_EQ(linesSaying(calls, "call"), 1U) << "not one portal call for the group";
    EXPECT_FALSE(present(shot)) << "the portal's file is still there";
    saver->signal(SIGTERM);
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
    EXPECT_EQ(saver->errorOutput(), "");
}

TEST_F(WaylandPortalOutputs, ACancelAtOnceWithoutAPicturesFolderIsOneLineForTheGroup) {
    const std::string calls = folder.path() + "/calls";
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN, {"--response", "1", "--calls", calls}))
        << bus.failure();
    const std::string pictures = folder.path() + "/Pictures";
    auto saver = start({"/s", "--frames", "3"}, pictures);
    ASSERT_TRUE(saver->waitForExit(kHangLimit));
    EXPECT_EQ(saver->exitCode(), 0) << saver->errorOutput();
    EXPECT_EQ(saver->errorOutput(),
              "quorvane: the desktop portal cancelled the screenshot at once; it may need the "
              "pictures folder " +
                  pictures + ", which does not exist (the saver shows its own picture)\n");
    EXPECT_EQ(linesSaying(calls, "call"), 1U);
}

} // namespace
