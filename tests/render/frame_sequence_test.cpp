// SPDX-License-Identifier: MIT
// A wave run frame by frame, recorded in feedback mode: where every vertex of the mesh lands in
// the window at frames 0 to 3, against the camera's oscillators and the wave formula worked out
// in the test. Each frame draws before it advances, so frame k shows the camera after k steps
// of motion and the heights for T = k - 1 (frame 0: the camera at rest and the flat mesh).
#include "render/frame_driver.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "gl_feedback.h"
#include "scene_model.h"
#include "scene_run.h"

#include <cmath>
#include <string>
#include <vector>

using namespace scene_model;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int Columns = 9;
constexpr int Rows = 7;

// Mode 1's height of a vertex at time T, the wave centred on the screen's middle.
double crossedCosinesHeight(double x, double y, double time) {
    const double dx = x - ScreenWidth / 2, dy = y - ScreenHeight / 2;
    const SettingsRecord& s = Settings;
    return (std::cos(dy * s.xySizeY * double{0.0001f} + time * s.xyFrequency2 * double{0.0025f}) +
            std::cos(dx * s.xySizeX * double{0.0001f} + time * s.xyFrequency1 * double{0.0025f})) *
           s.xyAmplitude;
}

// The picture point of mesh vertex (i, j) at a frame showing the heights for time (none: flat).
Vec3 meshPoint(int i, int j, const double* time) {
    const float stepX = static_cast<float>(ScreenWidth) / Columns;
    const float stepY = static_cast<float>(ScreenHeight) / Rows;
    const double x = static_cast<float>(i) * stepX, y = static_cast<float>(j) * stepY;
    return {x, y,
            time ? static_cast<double>(static_cast<float>(crossedCosinesHeight(x, y, *time)))
                 : 0.0};
}

} // namespace

TEST(FrameSequence, EachFrameShowsTheCameraAndHeightsOfTheFrameBefore) {
    SceneRun run(ScreenWidth, ScreenHeight);
    Settings.Mode = 1;
    Settings.x_div = Columns;
    Settings.y_div = Rows;
    Settings.xyAmplitude = 40.0f;
    Settings.xyFrequency1 = 300.0f;
    Settings.xyFrequency2 = 200.0f;
    Settings.xySizeX = 60.0f;
    Settings.xySizeY = 45.0f;
    Settings.enableMovement = 1;
    // Large steps, so that a wrong axis, sign or order moves vertices by many pixels; the zoom
    // stands at 0.4 from the second frame on, which keeps the turned picture inside the view.
    Settings.rotX0 = 20.0f;
    Settings.rotX1 = 2.0f;
    Settings.rotY0 = 10.0f;
    Settings.rotY1 = 1.0f;
    Settings.rotZ0 = 30.0f;
    Settings.rotZ1 = 2.0f;
    Settings.zoom0 = 4.0f;
    Settings.zoom1 = 20.0f;
    ASSERT_TRUE(run.start());

    Oscillator x = Oscillator::rotation(20, 2), y = Oscillator::rotation(10, 1),
               z = Oscillator::rotation(30, 2), zoom = Oscillator::zoom(4, 20);
    Camera camera; // at rest for the first frame
    for (int frame = 0; frame < 4; ++frame) {
        const double time = frame - 1;
        const double* heightsTime = frame == 0 ? nullptr : &time;
        const std::vector<FeedbackPrimitive> primitives =
            recordFeedback([] { drawFrame(nullptr); });
        std::vector<bool> seen(Columns * Rows, false);
        for (const FeedbackPrimitive& primitive : primitives)
            for (const FeedbackVertex& v : primitive.vertices) {
                // The vertex's texture coordinates name it: (i / X, 1 - j / Y).
                const int i = static_cast<int>(std::lround(v.s * Columns));
                const int j = static_cast<int>(std::lround((1.0 - v.t) * Rows));
                ASSERT_NEAR(v.s, static_cast<double>(i) / Columns, 1e-4) << "frame " << frame;
                ASSERT_NEAR(v.t, 1.0 - static_cast<double>(j) / Rows, 1e-4) << "frame " << frame;
                ASSERT_TRUE(i >= 0 && i < Columns && j >= 0 && j < Rows);
                seen[i + j * Columns] = true;
                const Vec3 eye =
                    eyePoint(camera, meshPoint(i, j, heightsTime), ScreenWidth, ScreenHeight);
                const Vec3 expected = windowPoint(eye, ScreenWidth, ScreenHeight);
                const std::string what = "frame " + std::to_string(frame) + " vertex (" +
                                         std::to_string(i) + ", " + std::to_string(j) + ")";
                EXPECT_NEAR(v.x, expected.x, 0.05) << what;
                EXPECT_NEAR(v.y, expected.y, 0.05) << what;
                EXPECT_NEAR(v.z, expected.z, 1e-5) << what;
            }
        for (int m = 0; m < Columns * Rows; ++m)
            EXPECT_TRUE(seen[m]) << "frame " << frame << " lacks vertex " << m;
        EXPECT_EQ(frameCounter, static_cast<std::uint32_t>(frame + 1));
        camera.rotation = {x.step(), y.step(), z.step()};
        camera.scale = zoom.step();
    }
}
