// SPDX-License-Identifier: MIT
// The picture a group's process shares with its runs: the same pixels in every run of the group,
// none given as none, nothing taken outside a group or from a descriptor that is not the group's
// sealed memory file.
#include "host/desktop/shared_desktop_picture.h"

#include "support/environment_variable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

RgbPicture stripes(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(x * 7),
                                                   static_cast<std::uint8_t>(y * 5), 99});
    return picture;
}

// The variable's value, after "NAME=".
std::string valueOf(const std::string& variable) {
    return variable.substr(variable.find('=') + 1);
}

// As in a run that this test process's parent started as a group.
EnvironmentVariable inAGroup() {
    return EnvironmentVariable("QUORVANE_OUTPUT_GROUP", std::to_string(getppid()));
}

TEST(SharedDesktopPicture, EveryRunOfTheGroupTakesTheSamePixels) {
    const RgbPicture shared = stripes(37, 11);
    const std::string variable = desktopSharePicture(shared);
    ASSERT_EQ(variable.rfind("QUORVANE_DESKTOP_PICTURE=", 0), 0U) << variable;
    const int file = std::stoi(valueOf(variable));
    // A second run reads the same file from its own copy of the descriptor.
    const int secondRuns = dup(file);
    const EnvironmentVariable group = inAGroup();
    for (const int given : {file, secondRuns}) {
        const EnvironmentVariable picture("QUORVANE_DESKTOP_PICTURE", std::to_string(given));
        RgbPicture taken;
        ASSERT_TRUE(desktopTakeSharedPicture(&taken));
        EXPECT_EQ(taken.width, shared.width);
        EXPECT_EQ(taken.height, shared.height);
        EXPECT_EQ(taken.rgb, shared.rgb);
        EXPECT_EQ(fcntl(given, F_GETFD), -1) << "the run kept the file open";
    }
}

TEST(SharedDesktopPicture, NoPictureIsGivenAsNone) {
    const std::string variable = desktopSharePicture(RgbPicture{});
    EXPECT_EQ(variable, "QUORVANE_DESKTOP_PICTURE=none");
    const EnvironmentVariable group = inAGroup();
    const EnvironmentVariable picture("QUORVANE_DESKTOP_PICTURE", valueOf(variable));
    RgbPicture taken = stripes(2, 2);
    ASSERT_TRUE(desktopTakeSharedPicture(&taken));
    EXPECT_TRUE(taken.empty());
}

TEST(SharedDesktopPicture, OutsideAGroupNothingIsTaken) {
    const std::string variable = desktopSharePicture(stripes(4, 4));
    const EnvironmentVariable group("QUORVANE_OUTPUT_GROUP", std::nullopt);
    const EnvironmentVariable picture("QUORVANE_DESKTOP_PICTURE", valueOf(variable));
    RgbPicture taken;
    EXPECT_FALSE(desktopTakeSharedPicture(&taken));
    close(std::stoi(valueOf(variable)));
}

TEST(SharedDesktopPicture, ADescriptorThatIsNotTheGroupsIsLeftAlone) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const EnvironmentVariable group = inAGroup();
    const EnvironmentVariable picture("QUORVANE_DESKTOP_PICTURE", std::to_string(ends[0]));
    RgbPicture taken;
    EXPECT_FALSE(desktopTakeSharedPicture(&taken));
    EXPECT_NE(fcntl(ends[0], F_GETFD), -1) << "another file was closed";
    close(ends[0]);
    close(ends[1]);
}

} // namespace
