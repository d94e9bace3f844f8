// SPDX-License-Identifier: MIT
// The scene's light and material as the read-back pixels show them, on a 4:3 screen and on a wide
// one, against the fixed-function lighting equation worked out in the test (scene_model.h).
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "scene_model.h"
#include "scene_run.h"

#include <GL/gl.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace scene_model;

namespace {

struct Screen {
    int width;
    int height;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.width << " x " << screen.height;
}

std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Rasteriser rounding of colours, in units of 255.
constexpr double ColourTolerance = 2.5;

class SceneLightingTest : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        Settings.Mode = 1;
        Settings.enableMovement = 0;
        Settings.xyAmplitude = 0.0f;
    }

    int width() const { return GetParam().width; }
    int height() const { return GetParam().height; }

    SceneRun run{GetParam().width, GetParam().height};
};

double toByte(double channel) {
    return channel * 255.0;
}

} // namespace

TEST_P(SceneLightingTest, FlatPictureAtRestShowsEachVertexLitByTheLightBehindTheEye) {
    ASSERT_TRUE(run.start());
    const std::vector<std::uint8_t> frame = run.drawAndRead();
    const double w = width(), h = height();
    const int columns = 25, rows = 19;
    // Vertices well inside the white bottom-right and the red top-left block of the desktop, so
    // that the texture's filtering across block edges does not reach them.
    const double margin = 24;
    int whiteSeen = 0, redSeen = 0;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const Vec3 p{i * w / columns, j * h / rows, 0};
            const bool white = p.x > w / 2 + margin && p.x < w - w / columns - margin &&
                               p.y > margin && p.y < h / 2 - margin;
            const bool red = p.x > margin && p.x < w / 2 - margin && p.y > h / 2 + margin &&
                             p.y < h - h / rows - margin;
            if (!white && !red)
                continue;
            const Vec3 eye = eyePoint(Camera{}, p, w, h);
            const Vec3 window = windowPoint(eye, w, h);
            const int x = static_cast<int>(window.x);
            const int y = height() - 1 - static_cast<int>(window.y);
            const double expected = toByte(litChannel(eye, {0, 0, 1}, 1.0));
            const FramePixel pixel = framePixel(frame, width(), x, y);
            const std::string where = "vertex (" + std::to_string(i) + ", " + std::to_string(j) +
                                      ") at pixel " + std::to_string(x) + ", " + std::to_string(y);
            EXPECT_NEAR(pixel.red, expected, ColourTolerance) << where;
            EXPECT_NEAR(pixel.green, white ? expected : 0.0, ColourTolerance) << where;
            EXPECT_NEAR(pixel.blue, white ? expected : 0.0, ColourTolerance) << where;
            whiteSeen += white;
            redSeen += red;
        }
    EXPECT_GT(whiteSeen, 0);
    EXPECT_GT(redSeen, 0);
}

// Points of chosen colours and normals sent under the scene's state (the model-view matrix is
// the identity after set-up, so their coordinates are eye coordinates) and textured with the
// white of the desktop picture: each lights one pixel with the lighting equation's value.
TEST_P(SceneLightingTest, ColoursAndNormalsLightAsTheLightAndMaterialSay) {
    ASSERT_TRUE(run.start());
    struct Sample {
        Vec3 eye;
        Vec3 normal;
        double colour; // grey level of the current colour
    };
    const double eighth = radians(8), twelfth = radians(12), third = radians(20);
    const Sample samples[] = {
        // Black: the specular highlight alone, of normals a few degrees off the half vector.
        {{0, 0, -300}, {0, -std::sin(eighth), std::cos(eighth)}, 0.0},
        {{-150, 100, -300}, {std::sin(twelfth), 0, std::cos(twelfth)}, 0.0},
        {{120, 60, -300}, {0, std::sin(third), std::cos(third)}, 0.0},
        // Grey and white: ambient and diffuse light through the colour material.
        {{200, -120, -300}, {0, 0, 1}, 0.5},
        {{-350, -150, -300}, {0, 0, 1}, 1.0},
        {{330, 170, -300}, {0.4, 0.1, 1}, 0.25},
        {{-300, 180, -300}, {0, 0, 1}, 0.6},
    };
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_POINTS);
    for (const Sample& sample : samples) {
        const auto c = static_cast<GLfloat>(sample.colour);
        glColor4f(c, c, c, 1.0f);
        glNormal3d(sample.normal.x, sample.normal.y, sample.normal.z);
        glTexCoord2f(0.75f, 0.75f);
        glVertex3d(sample.eye.x, sample.eye.y, sample.eye.z);
    }
    glEnd();
    const std::vector<std::uint8_t> frame = run.read();
    for (const Sample& sample : samples) {
        const Vec3 window = windowPoint(sample.eye, width(), height());
        const int x = static_cast<int>(window.x);
        const int y = height() - 1 - static_cast<int>(window.y);
        // The brightest pixel around the point's position, whichever way its centre rounds.
        FramePixel brightest{0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const FramePixel p = framePixel(frame, width(), x + dx, y + dy);
                if (p.red + p.green + p.blue > brightest.red + brightest.green + brightest.blue)
                    brightest = p;
            }
        const double expected = toByte(litChannel(sample.eye, sample.normal, sample.colour));
        const std::string where = "point at " + std::to_string(sample.eye.x) + ", " +
                                  std::to_string(sample.eye.y) + " of grey " +
                                  std::to_string(sample.colour);
        EXPECT_NEAR(brightest.red, expected, ColourTolerance) << where;
        EXPECT_NEAR(brightest.green, expected, ColourTolerance) << where;
        EXPECT_NEAR(brightest.blue, expected, ColourTolerance) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneLightingTest,
                         ::testing::Values(Screen{1024, 768}, Screen{1366, 768}), screenName);
