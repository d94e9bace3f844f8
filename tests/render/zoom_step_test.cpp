// SPDX-License-Identifier: MIT
// The zoom oscillator's step, rounded to float once from the double quotient: on settings where
// rounding the difference first gives another float, the run turns at other frames.
#include "render/camera_motion.h"

#include "settings/settings.h"

#include "support/float_bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ZoomStep, TwentyFiveOverTwentyOneTurnsAtItsFrames) {
    setDefaultSettings();
    Settings.zoom0 = 25;
    Settings.zoom1 = 21;
    setupCameraMotion();
    // (2.5 - 0.4f) / 21 in double is 0x3dcccccd as float; rounding 2.5f - 0.4f to float first
    // gives 0x3dcccccc.
    EXPECT_EQ(floatBits(motionZoom.spanStep), 0x3dcccccdu);

    int peakFrame = 0;
    float peak = 0.0f;
    int troughFrame = 0;
    float trough = 100.0f;
    for (int frame = 1; frame <= 1100; ++frame) {
        advanceCameraMotion();
        const float scale = cameraTransform.scale;
        if (frame <= 600 && scale > peak) {
            peak = scale;
            peakFrame = frame;
        }
        if (frame > 600 && scale < trough) {
            trough = scale;
            troughFrame = frame;
        }
    }
    EXPECT_EQ(peakFrame, 517);
    EXPECT_EQ(floatBits(peak), 0x40204e05u);
    EXPECT_EQ(troughFrame, 961);
    EXPECT_EQ(floatBits(trough), 0x3ec7ec7fu);
}

} // namespace
