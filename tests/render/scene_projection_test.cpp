// SPDX-License-Identifier: MIT
// The fixed projection as the picture shows it: where the flat picture's edges land and how deep
// it lies, on screens and windows that are not 4:3 (the projection keeps 4:3 and distorts).
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "scene_model.h"
#include "scene_run.h"

#include <GL/gl.h>

#include <ostream>
#include <string>
#include <utility>

using namespace scene_model;

namespace {

struct Shape {
    int screenWidth, screenHeight;
    int windowWidth, windowHeight;
};

void PrintTo(const Shape& s, std::ostream* out) {
    *out << "screen " << s.screenWidth << " x " << s.screenHeight << ", window " << s.windowWidth
         << " x " << s.windowHeight;
}

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    const Shape& s = info.param;
    return "screen" + std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight) +
           "window" + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
}

class SceneProjectionTest : public ::testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        Settings.Mode = 1;
        Settings.enableMovement = 0;
        Settings.xyAmplitude = 0.0f;
    }
    const Shape& shape() const { return GetParam(); }

    // The first and last lit pixel along a row (alongRow) or a column; -1 when none.
    std::pair<int, int> litSpan(const std::vector<std::uint8_t>& frame, bool alongRow,
                                int line) const {
        int first = -1, last = -1;
        const int length = alongRow ? shape().windowWidth : shape().windowHeight;
        for (int k = 0; k < length; ++k) {
            const FramePixel p =
                framePixel(frame, shape().windowWidth, alongRow ? k : line, alongRow ? line : k);
            if (p.red != 0 || p.green != 0 || p.blue != 0) {
                first = first < 0 ? k : first;
                last = k;
            }
        }
        return {first, last};
    }

    SceneRun run{GetParam().screenWidth, GetParam().screenHeight, GetParam().windowWidth,
                 GetParam().windowHeight};
};

} // namespace

TEST_P(SceneProjectionTest, FlatPictureEdgesAndDepthFollowTheFixedProjection) {
    ASSERT_TRUE(run.start());
    const std::vector<std::uint8_t> frame = run.drawAndRead();
    const double w = shape().screenWidth, h = shape().screenHeight;
    const double vw = shape().windowWidth, vh = shape().windowHeight;
    // The mesh's corners: the right strip W/25 and the top strip H/19 are not on it.
    const Vec3 lowerLeft = windowPoint(eyePoint(Camera{}, {0, 0, 0}, w, h), vw, vh);
    const Vec3 upperRight =
        windowPoint(eyePoint(Camera{}, {w - w / 25, h - h / 19, 0}, w, h), vw, vh);
    const double left = lowerLeft.x, right = upperRight.x;
    const double top = vh - upperRight.y, bottom = vh - lowerLeft.y; // rows from the top
    for (double fraction : {0.3, 0.7}) {
        const int row = static_cast<int>(top + fraction * (bottom - top));
        const auto span = litSpan(frame, true, row);
        EXPECT_NEAR(span.first, left, 1.5) << "left edge on row " << row;
        EXPECT_NEAR(span.second + 1, right, 1.5) << "right edge on row " << row;
        const int column = static_cast<int>(left + fraction * (right - left));
        const auto columnSpan = litSpan(frame, false, column);
        EXPECT_NEAR(columnSpan.first, top, 1.5) << "top edge in column " << column;
        EXPECT_NEAR(columnSpan.second + 1, bottom, 1.5) << "bottom edge in column " << column;
    }
    // The picture's plane, 300 units in front of the eye, at the depth that the near and far
    // planes give it.
    float depth = 0;
    glReadPixels(static_cast<GLint>(vw / 2), static_cast<GLint>(vh / 2), 1, 1, GL_DEPTH_COMPONENT,
                 GL_FLOAT, &depth);
    EXPECT_NEAR(depth, lowerLeft.z, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(NotFourByThree, SceneProjectionTest,
                         ::testing::Values(Shape{1366, 768, 1366, 768},
                                           Shape{1280, 1024, 1280, 1024},
                                           Shape{1024, 768, 800, 400}),
                         shapeName);
