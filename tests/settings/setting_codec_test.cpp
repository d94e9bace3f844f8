// SPDX-License-Identifier: MIT
// The 32 bits a setting is kept as: floats truncated to signed 32-bit whole numbers (the nearer
// end for those beyond) in two's complement and read back signed; integers, flags and Priority
// unchanged.
#include "settings/setting_codec.h"

#include "settings_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Takes settings through the codec and back by way of a zeroed SettingsRecord. The float cases
// start from a value, encode it, then decode the word into the same record; the other kinds start
// from a word and must give it back. A FloatCase pairs a float with its word and with the float
// that word loads as, which differs where truncation, clamping or rounding steps in.
struct FloatCase {
    float value;
    std::uint32_t bits;
    float loadsAs;
};

// The cases near the ends follow the spacing of floats: 2147483520 is the last float below 2^31
// and fits, while 2^31 clamps to 2147483647, which no float holds, so it loads as 2147483648. NaN
// has no whole number and becomes 0.
TEST(SettingCodec, FloatsAreWholeNumbersInTwosComplementClampedToTheirRange) {
    const float infinity = std::numeric_limits<float>::infinity();
    const FloatCase cases[] = {
        {40.0f, 40, 40.0f},
        {-10.0f, 4294967286u, -10.0f},
        {2.9f, 2, 2.0f},
        {-2.9f, 4294967294u, -2.0f},
        {-0.5f, 0, 0.0f},
        {16777216.0f, 16777216, 16777216.0f},
        {2147483520.0f, 2147483520u, 2147483520.0f},
        {2147483648.0f, 2147483647u, 2147483648.0f},
        {-2147483648.0f, 2147483648u, -2147483648.0f},
        {-2147483904.0f, 2147483648u, -2147483648.0f},
        {4294967296.0f, 2147483647u, 2147483648.0f},
        {1e10f, 2147483647u, 2147483648.0f},
        {-1e10f, 2147483648u, -2147483648.0f},
        {3e38f, 2147483647u, 2147483648.0f},
        {std::nanf(""), 0, 0.0f},
        {infinity, 2147483647u, 2147483648.0f},
        {-infinity, 2147483648u, -2147483648.0f},
    };
    const SettingField& field = settingNamed("rotZ0");
    for (const FloatCase& c : cases) {
        SettingsRecord record = {};
        floatSetting(record, field) = c.value;
        EXPECT_EQ(encodeSetting(record, field), c.bits) << c.value;
        decodeSetting(record, field, c.bits);
        EXPECT_EQ(floatSetting(record, field), c.loadsAs) << c.value;
    }
}

// 16777217 is 2^24 + 1, halfway between two floats; the tie goes to the even one, 16777216.
TEST(SettingCodec, ReadsAWordAsTheNearestFloat) {
    const SettingField& field = settingNamed("xyAmplitude");
    SettingsRecord record = {};
    decodeSetting(record, field, 16777217);
    EXPECT_EQ(record.xyAmplitude, 16777216.0f);
    decodeSetting(record, field, 2147483647);
    EXPECT_EQ(record.xyAmplitude, 2147483648.0f);
}

TEST(SettingCodec, OtherKindsKeepTheirBits) {
    for (const SettingField& field : settingFields) {
        if (field.kind == SettingKind::Float)
            continue;
        for (std::uint32_t bits : {0u, 1u, 5u, 0x80000000u, 0xFFFFFFFFu}) {
            SettingsRecord record = {};
            decodeSetting(record, field, bits);
            EXPECT_EQ(readSettingBits(record, field), bits) << field.name;
            EXPECT_EQ(encodeSetting(record, field), bits) << field.name;
        }
    }
    SettingsRecord record = {};
    // One word, two readings: -1 in the signed Mode, 4294967295 in the unsigned Priority.
    decodeSetting(record, settingNamed("Mode"), 0xFFFFFFFFu);
    EXPECT_EQ(record.Mode, -1);
    decodeSetting(record, settingNamed("Priority"), 0xFFFFFFFFu);
    EXPECT_EQ(record.Priority, 4294967295u);
}
} // namespace
