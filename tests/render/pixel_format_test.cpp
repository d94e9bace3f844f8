// SPDX-License-Identifier: MIT
// The pixel-format choice on made-up devices: the score table, the qualifying test, the
// lowest-index rule for ties and the fallback. The device is a table of descriptions that the
// WGL calls of this test serve in place of the platform's.
#include "render/pixel_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The three flags a format needs to qualify; together they are the 0x25 that the fallback test
// expects.
constexpr DWORD kWindowGl = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;

// Holds what the fake WGL calls serve and what they were asked. A setIndex of -1 means that no
// format was set, which no real index can be mistaken for.
struct FakeDevice {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    int chooseResult = 0;
    int chooseCalls = 0;
    PIXELFORMATDESCRIPTOR chooseAsked{};
    int setIndex = -1;
    PIXELFORMATDESCRIPTOR setDescription{};
};

FakeDevice device;

HDC fakeDeviceContext() {
    // The handle only has to be a non-null value: the fakes below ignore it and read the global
    // device.
    return reinterpret_cast<HDC>(&device);
}

PIXELFORMATDESCRIPTOR format(DWORD flags, BYTE colourBits, BYTE depthBits,
                             BYTE pixelType = PFD_TYPE_RGBA) {
    PIXELFORMATDESCRIPTOR description{};
    description.nSize = sizeof(description);
    description.nVersion = 1;
    description.dwFlags = flags;
    description.iPixelType = pixelType;
    description.cColorBits = colourBits;
    description.cDepthBits = depthBits;
    return description;
}

} // namespace

// Defined outside the unnamed namespace to have external linkage, so that the code under test can
// link to it. Indices run from 1, and a valid one returns the number of formats, which is how a
// caller learns where to stop; 0 means failure, also for an empty device.
int DescribePixelFormat(HDC, int index, UINT bytes, PIXELFORMATDESCRIPTOR* description) {
    const int count = static_cast<int>(device.formats.size());
    if (index < 1 || index > count)
        return 0;
    // A null description or too small a size still yields the count, with nothing written.
    if (description != nullptr && bytes >= sizeof(PIXELFORMATDESCRIPTOR))
        *description = device.formats[static_cast<std::size_t>(index - 1)];
    return count;
}

int ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR* description) {
    device.chooseCalls = device.chooseCalls + 1;
    device.chooseAsked = *description;
    return device.chooseResult;
}

BOOL SetPixelFormat(HDC, int index, const PIXELFORMATDESCRIPTOR* description) {
    device.setIndex = index;
    device.setDescription = *description;
    return TRUE;
}

namespace {

class PixelFormatTest : public testing::Test {
  protected:
    // The device is shared by all tests of the fixture, so call counts and formats must not carry
    // over.
    void SetUp() override { device = FakeDevice{}; }
};

TEST_F(PixelFormatTest, ScoreTable) {
    // The entries fit a sum: 2000 for a driver format, 1000 for an accelerated generic one, 0 for
    // a plain generic one; colour bits up to 16 in full and those above at half, rounded down; two
    // per depth bit. So 32/24 is 2000 + 24 + 48 = 2072, and 17 and 18 colour bits both give 17.
    // The accelerated flag without the generic one still counts as a driver format.
    const struct {
        DWORD kind;
        BYTE colour;
        BYTE depth;
        int score;
    } table[] = {
        {0, 32, 24, 2072},
        {0, 16, 24, 2064},
        {0, 32, 16, 2056},
        {0, 16, 16, 2048},
        {PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, 16, 16, 1048},
        {PFD_GENERIC_FORMAT, 24, 32, 84},
        {PFD_GENERIC_FORMAT, 32, 16, 56},
        {PFD_GENERIC_FORMAT, 17, 0, 17},
        {PFD_GENERIC_FORMAT, 18, 0, 17},
        {PFD_GENERIC_FORMAT, 32, 32, 88},
        {PFD_GENERIC_ACCELERATED, 16, 16, 2048},
    };
    // The BYTE fields are converted to int for the message, since a stream would print them as
    // characters.
    for (const auto& entry : table)
        EXPECT_EQ(pixelFormatScore(format(kWindowGl | entry.kind, entry.colour, entry.depth)),
                  entry.score)
            << "flags " << entry.kind << " colour " << int(entry.colour) << " depth "
            << int(entry.depth);
}

TEST_F(PixelFormatTest, QualifyingNeedsAllThreeFlagsAndRgba) {
    EXPECT_TRUE(pixelFormatQualifies(format(kWindowGl, 24, 24)));
    // Extra flags do not disqualify a format; being generic only costs it score.
    EXPECT_TRUE(pixelFormatQualifies(format(kWindowGl | PFD_GENERIC_FORMAT | PFD_STEREO, 24, 24)));
    for (DWORD missing : {PFD_SUPPORT_OPENGL, PFD_DRAW_TO_WINDOW, PFD_DOUBLEBUFFER})
        EXPECT_FALSE(pixelFormatQualifies(format(kWindowGl & ~missing, 24, 24))) << missing;
    EXPECT_FALSE(pixelFormatQualifies(format(kWindowGl, 24, 24, PFD_TYPE_COLORINDEX)));
}

TEST_F(PixelFormatTest, HighestScoreWinsAndIsSetWithItsDescription) {
    // The last format would score highest at 2088, but it lacks double buffering and is out before
    // scores are compared.
    device.formats = {format(kWindowGl | PFD_GENERIC_FORMAT, 32, 32), format(kWindowGl, 32, 16),
                      format(kWindowGl, 16, 24), format(kWindowGl & ~PFD_DOUBLEBUFFER, 32, 32)};
    selectPixelFormat(fakeDeviceContext());
    EXPECT_EQ(device.setIndex, 3); // 16-bit colour with 24-bit depth (2064) beats 32/16 (2056)
    EXPECT_EQ(device.setDescription.cColorBits, 16);
    EXPECT_EQ(device.setDescription.cDepthBits, 24);
    EXPECT_EQ(device.chooseCalls, 0);
}

TEST_F(PixelFormatTest, TieGoesToTheLowestIndex) {
    // Index 1 does not qualify, yet it keeps its place: the result is the device's own index, 2,
    // not a position among the qualifying formats.
    device.formats = {format(kWindowGl, 16, 16, PFD_TYPE_COLORINDEX), format(kWindowGl, 24, 24),
                      format(kWindowGl, 24, 24), format(kWindowGl, 24, 24)};
    EXPECT_EQ(bestPixelFormat(fakeDeviceContext()), 2);
    selectPixelFormat(fakeDeviceContext());
    EXPECT_EQ(device.setIndex, 2);
}

TEST_F(PixelFormatTest, AnyDriverFormatBeatsTheBestGenericOne) {
    // Even 32/32 accelerated reaches only 1088, below the 2000 that a driver format starts from.
    device.formats = {format(kWindowGl | PFD_GENERIC_FORMAT, 32, 32),
                      format(kWindowGl | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, 32, 32),
                      format(kWindowGl, 8, 0)};
    EXPECT_EQ(bestPixelFormat(fakeDeviceContext()), 3);
}

TEST_F(PixelFormatTest, ScoreOfZeroNeverWins) {
    // This format qualifies but scores 0 + 0 + 0, and a winner must score above zero. The result 0
    // is no valid index, so selectPixelFormat turns to ChoosePixelFormat.
    device.formats = {format(kWindowGl | PFD_GENERIC_FORMAT, 0, 0)};
    device.chooseResult = 1;
    EXPECT_EQ(bestPixelFormat(fakeDeviceContext()), 0);
    selectPixelFormat(fakeDeviceContext());
    EXPECT_EQ(device.chooseCalls, 1);
}

TEST_F(PixelFormatTest, NoQualifyingFormatFallsBackToTheClosestOf24And16) {
    const std::vector<std::vector<PIXELFORMATDESCRIPTOR>> devices = {
        {},
        {format(kWindowGl & ~PFD_DOUBLEBUFFER, 24, 24)},
        {format(kWindowGl & ~PFD_SUPPORT_OPENGL, 24, 24)},
        {format(kWindowGl & ~PFD_DRAW_TO_WINDOW, 24, 24)},
        {format(kWindowGl, 24, 24, PFD_TYPE_COLORINDEX)},
    };
    for (const auto& formats : devices) {
        // SetUp runs once per test, not per loop pass, so the device is reset here to keep
        // chooseCalls at 1 for each case.
        device = FakeDevice{};
        device.formats = formats;
        // No table here has seven entries, so 7 can only come from ChoosePixelFormat, and
        // DescribePixelFormat has no description to give for it.
        device.chooseResult = 7;
        selectPixelFormat(fakeDeviceContext());
        ASSERT_EQ(device.chooseCalls, 1);
        const PIXELFORMATDESCRIPTOR& asked = device.chooseAsked;
        EXPECT_EQ(asked.nSize, 40);
        EXPECT_EQ(asked.nVersion, 1);
        EXPECT_EQ(asked.dwFlags, 0x25u);
        EXPECT_EQ(asked.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(asked.cColorBits, 24);
        EXPECT_EQ(asked.cDepthBits, 16);
        // The fields are unsigned bytes, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(asked.cAlphaBits + asked.cAccumBits + asked.cStencilBits + asked.cAuxBuffers +
                      asked.iLayerType,
                  0);
        EXPECT_EQ(device.setIndex, 7);
        EXPECT_EQ(device.setDescription.cColorBits, 24);
    }
}

} // namespace
