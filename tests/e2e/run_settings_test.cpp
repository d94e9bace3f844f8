// SPDX-License-Identifier: MIT
// The effect chosen on the command line for one run of the real program (--preset NAME and the
// settings' options): the run shows it, and the settings file is byte for byte what it was.
#include <gtest/gtest.h>

#include "e2e/saver_process.h"
#include "host/desktop/picture_file.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr std::chrono::seconds kHangLimit{30};

const char* const kStoreHeader =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n";

class RunSettings : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(showQuadrantPicture(server, kScreenWidth, kScreenHeight)); }

    // Runs /s for a few frames with the arguments and the same seed; its last frame.
    RgbPicture lastFrame(std::vector<std::string> arguments, const std::string& name) {
        const std::string shot = config.path() + "/" + name + ".png";
        arguments.insert(arguments.end(),
                         {"/s", "--seed", "7", "--frames", "12", "--screenshot", shot});
        SaverProcess saver(arguments, {{"DISPLAY", server.display()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"XSCREENSAVER_WINDOW", std::nullopt}});
        RgbPicture frame;
        EXPECT_TRUE(saver.waitForExit(kHangLimit)) << name;
        EXPECT_EQ(saver.exitCode(), 0) << saver.errorOutput();
        EXPECT_TRUE(pictureLoadFile(shot, frame)) << "no screenshot of " << name;
        return frame;
    }

    XvfbServer server{kScreenWidth, kScreenHeight};
    TempConfigHome config;
};

TEST_F(RunSettings, APresetRunShowsThePresetAndLeavesTheStoreAsItWas) {
    // The store as the first run leaves it: every setting, the explode effect.
    lastFrame({}, "first");
    const std::optional<std::string> before = config.readStore();
    ASSERT_TRUE(before.has_value());
    ASSERT_NE(before->find("\"Mode\"=dword:00000000"), std::string::npos) << *before;

    const RgbPicture explode = lastFrame({}, "explode");
    const RgbPicture wave2 = lastFrame({"--preset", "Wave2"}, "wave2");
    const RgbPicture wave2Again = lastFrame({"--preset", "wave2"}, "wave2-again");
    EXPECT_EQ(config.readStore(), before) << "the store changed";
    EXPECT_NE(wave2.rgb, explode.rgb) << "the preset was not shown";
    EXPECT_EQ(wave2.rgb, wave2Again.rgb) << "names are read in either case";

    // The same look from the store: what the preset's button would have saved.
    const std::string wave2Store = std::string(kStoreHeader) +
                                   "\"x_div\"=dword:00000050\n\"y_div\"=dword:0000003c\n"
                                   "\"Mode\"=dword:00000002\n\"xyAmplitude\"=dword:00000050\n"
                                   "\"xyFrequency1\"=dword:0000001e\n"
                                   "\"xyFrequency2\"=dword:0000001e\n"
                                   "\"rotX0\"=dword:00000000\n\"rotX1\"=dword:00000000\n"
                                   "\"rotY0\"=dword:00000000\n\"rotY1\"=dword:00000000\n"
                                   "\"rotZ0\"=dword:00000000\n\"rotZ1\"=dword:00000000\n"
                                   "\"zoom0\"=dword:0000000d\n\"zoom1\"=dword:00000000\n";
    config.writeStore(wave2Store);
    EXPECT_EQ(lastFrame({}, "wave2-stored").rgb, wave2.rgb);
}

TEST_F(RunSettings, EachSettingsOptionActsAsTheStoredValueWould) {
    // Each case: options, and the store lines that give the same run.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* stored;
    };
    const Case cases[] = {
        {"still_wave",
         {"--mode", "wave1", "--xy-amplitude", "0", "--no-movement"},
         "\"Mode\"=dword:00000001\n\"xyAmplitude\"=dword:00000000\n"
         "\"enableMovement\"=dword:00000000\n"},
        {"grid_and_trails",
         {"--x-div", "6", "--y-div", "4", "--trails", "--gen-children", "3"},
         "\"x_div\"=dword:00000006\n\"y_div\"=dword:00000004\n\"useTrails\"=dword:00000001\n"
         "\"genChildren\"=dword:00000003\n"},
        {"fourth_wave_texture",
         {"--mode", "4", "--screen-texture-width", "128", "--linear", "--zoom0", "40"},
         "\"Mode\"=dword:00000004\n\"screenTextureWidth\"=dword:00000080\n"
         "\"useLinear\"=dword:00000001\n\"zoom0\"=dword:00000028\n"},
        {"later_wins",
         {"--preset", "Explode3", "--no-movement", "--x-div", "9"},
         "\"x_div\"=dword:00000009\n\"y_div\"=dword:00000005\n\"genChildren\"=dword:00000002\n"
         "\"enableMovement\"=dword:00000000\n\"rotX0\"=dword:00000000\n\"rotX1\"=dword:00000000\n"
         "\"rotY0\"=dword:00000168\n\"rotY1\"=dword:0000001e\n\"rotZ0\"=dword:00000000\n"
         "\"rotZ1\"=dword:00000000\n\"zoom0\"=dword:00000005\n\"zoom1\"=dword:00000000\n"},
        // A negative number is what the store's signed 32 bits give: the picture at scale 1,
        // turned by -10 degrees about Z and rocking about X from -30 degrees.
        {"negative_rotation",
         {"--zoom0", "10", "--zoom1", "0", "--rot-z0", "-10", "--rot-z1", "0", "--rot-x0", "-30"},
         "\"zoom0\"=dword:0000000a\n\"zoom1\"=dword:00000000\n\"rotZ0\"=dword:fffffff6\n"
         "\"rotZ1\"=dword:00000000\n\"rotX0\"=dword:ffffffe2\n"},
    };
    // What a run writes back to a store with no values: the defaults it loaded.
    config.writeStore(kStoreHeader);
    const RgbPicture defaults = lastFrame({}, "defaults");
    const std::optional<std::string> writtenBack = config.readStore();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        config.writeStore(kStoreHeader);
        const RgbPicture given = lastFrame(testCase.options, "given");
        EXPECT_EQ(config.readStore(), writtenBack) << "the run's own values were saved";
        EXPECT_NE(given.rgb, defaults.rgb) << "the options changed nothing";
        config.writeStore(std::string(kStoreHeader) + testCase.stored);
        EXPECT_EQ(lastFrame({}, "stored").rgb, given.rgb);
    }
}

} // namespace
