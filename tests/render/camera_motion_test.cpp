// SPDX-License-Identifier: MIT
// The camera's oscillators, step by step, without a display.
#include "render/camera_motion.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Outputs of the X oscillator for the given amplitude and time over the given number of steps.
std::vector<float> rotationOutputs(float amplitude, float time, int steps) {
    // Settings is global, so the defaults go back in on each call. The two fields must be written
    // before setupCameraMotion, which derives the oscillator from them.
    setDefaultSettings();
    Settings.rotX0 = amplitude;
    Settings.rotX1 = time;
    setupCameraMotion();
    std::vector<float> outputs;
    for (int k = 0; k < steps; ++k) {
        advanceCameraMotion();
        // Read after the step, so element 0 is the first stepped value and not the camera at rest.
        outputs.push_back(cameraTransform.rotation.x);
    }
    return outputs;
}

std::vector<float> zoomOutputs(float amplitude, float time, int steps) {
    setDefaultSettings();
    Settings.zoom0 = amplitude;
    Settings.zoom1 = time;
    setupCameraMotion();
    std::vector<float> outputs;
    for (int k = 0; k < steps; ++k) {
        advanceCameraMotion();
        outputs.push_back(cameraTransform.scale);
    }
    return outputs;
}

} // namespace

TEST(CameraMotion, AmplitudeThreeTimeTwoSwingsWithPeriodSixteen) {
    // The counter starts at 2 / 2 = 1 and a step is 6 / 2 / 2 = 1.5. The output turns one step
    // after it passes the amplitude: 4.5 is the first value above 3, 6.0 still follows, then it
    // falls. Multiples of 1.5 are exact in float, so exact comparison works.
    const std::vector<float> expected = {1.5f,  3.0f,  4.5f,  6.0f,  4.5f,  3.0f,  1.5f,
                                         0.0f,  -1.5f, -3.0f, -4.5f, -6.0f, -4.5f, -3.0f,
                                         -1.5f, 0.0f,  1.5f,  3.0f,  4.5f,  6.0f};
    EXPECT_EQ(rotationOutputs(3.0f, 2.0f, static_cast<int>(expected.size())), expected);
}

TEST(CameraMotion, AmplitudeOneTimeOneSwingsToFourTimesTheAmplitude) {
    // The counter starts at 1 / 2 = 0 and a step is 2, so 2 is already past the amplitude and the
    // extra step reaches 4.
    const std::vector<float> expected = {0.0f,  2.0f,  4.0f,  2.0f, 0.0f,
                                         -2.0f, -4.0f, -2.0f, 0.0f, 2.0f};
    EXPECT_EQ(rotationOutputs(1.0f, 1.0f, static_cast<int>(expected.size())), expected);
}

TEST(CameraMotion, StillAxesStandAtTheirAmplitude) {
    struct Case {
        float amplitude;
        float time;
        float stands;
    };
    // A whole-number time of 0 or an amplitude of 0 holds the axis.
    for (const Case& c : {Case{15.0f, 0.0f, 15.0f}, Case{15.0f, 0.5f, 15.0f},
                          Case{15.0f, -0.9f, 15.0f}, Case{0.0f, 30.0f, 0.0f}}) {
        for (float output : rotationOutputs(c.amplitude, c.time, 5))
            EXPECT_EQ(output, c.stands) << "amplitude " << c.amplitude << " time " << c.time;
    }
}

TEST(CameraMotion, DefaultXFollowsTheFloatAndDoubleRules) {
    const std::vector<float> outputs = rotationOutputs(10.0f, 30.0f, 2);
    // Both quotients are rounded to float before they widen to double, and the product is rounded
    // once at the end. Another mix of precisions could change the last bit and fail the exact
    // comparisons. 15 is the starting counter, 30 / 2.
    const double invTime = 1.0f / 30.0f;
    const double spanStep = 20.0f / 30.0f;
    EXPECT_EQ(outputs[0], static_cast<float>(15.0 * invTime * spanStep));
    EXPECT_EQ(outputs[1], static_cast<float>(16.0 * invTime * spanStep));
    EXPECT_NEAR(outputs[0], 0.3333f, 1e-4);
}

TEST(CameraMotion, ZoomBelowTenStandsAtATenthOfItsAmplitude) {
    // An amplitude of 4 gives limits of 0.4 and its reciprocal 2.5, which leaves no span to rise
    // through; at 10 both limits are 1.
    for (float output : zoomOutputs(4.0f, 20.0f, 5))
        EXPECT_EQ(output, 4.0f * 0.1f);
    for (float output : zoomOutputs(10.0f, 20.0f, 5))
        EXPECT_EQ(output, 1.0f);
}

TEST(CameraMotion, ZoomOfTwentyFiveStartsTinyRisesThenSwings) {
    // The limits are 2.5 and 0.4, a step is 2.1 / 20 / 20 = 0.00525 and the counter starts at 10,
    // hence 0.0525. Counter 477 is the first above 2.5, so the peak is 478 * 0.00525 = 2.5095.
    const std::vector<float> outputs = zoomOutputs(25.0f, 20.0f, 3000);
    EXPECT_NEAR(outputs[0], 0.0525f, 1e-6);
    const auto peak = std::max_element(outputs.begin(), outputs.end());
    EXPECT_NEAR(*peak, 2.5095f, 1e-5);
    EXPECT_NEAR(static_cast<double>(peak - outputs.begin()), 470.0, 5.0);
    // Searched from the peak on, because the first climb starts below the later trough of 75 *
    // 0.00525 = 0.39375.
    const float trough = *std::min_element(peak, outputs.end());
    EXPECT_NEAR(trough, 0.39375f, 1e-5);
    for (auto it = peak; it != outputs.end(); ++it) {
        EXPECT_GE(*it, trough);
        EXPECT_LE(*it, *peak);
    }
}

TEST(CameraMotion, ZeroZoomStandsAtZero) {
    for (float output : zoomOutputs(0.0f, 20.0f, 3))
        EXPECT_EQ(output, 0.0f);
}

TEST(CameraMotion, TimeSettingBecomesAWholeNumberAndHalvesIntoTheCounter) {
    struct Case {
        float setting;
        std::int32_t time;
        std::int32_t counter;
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // The fraction is cut towards zero and so is the halving: -1.5 gives -1, then 0. Settings
    // beyond the 32-bit range are expected to stop at its ends.
    for (const Case& c : {Case{30.9f, 30, 15}, Case{0.5f, 0, 0}, Case{-1.5f, -1, 0},
                          Case{7.0f, 7, 3}, Case{1.0f, 1, 0}, Case{-3.0f, -3, -1},
                          Case{1e20f, most, most / 2}, Case{-1e20f, least, least / 2}}) {
        setDefaultSettings();
        Settings.rotY1 = c.setting;
        setupCameraMotion();
        EXPECT_EQ(motionY.time, c.time) << c.setting;
        EXPECT_EQ(motionY.counter, c.counter) << c.setting;
    }
}

TEST(CameraMotion, OscillatorsAdvanceIndependentlyInTheirOwnFields) {
    setDefaultSettings();
    Settings.rotX0 = 3.0f;
    Settings.rotX1 = 2.0f;
    Settings.rotY0 = 1.0f;
    Settings.rotY1 = 1.0f;
    Settings.rotZ0 = 45.0f;
    Settings.rotZ1 = 0.0f;
    Settings.zoom0 = 4.0f;
    setupCameraMotion();
    advanceCameraMotion();
    advanceCameraMotion();
    // Two steps give X 1.5 then 3, and Y 0 then 2, while Z and the zoom hold.
    EXPECT_EQ(cameraTransform.rotation.x, 3.0f);
    EXPECT_EQ(cameraTransform.rotation.y, 2.0f);
    EXPECT_EQ(cameraTransform.rotation.z, 45.0f);
    EXPECT_EQ(cameraTransform.scale, 0.4f);
}
