// SPDX-License-Identifier: MIT
// An in-process run of the saver's drawing for tests that look at its frames: a private Xvfb
// whose root window shows the quadrant picture, the snapshot of it, a window of the test's size
// with a current OpenGL context, the scene set-up and the screen texture; and the end of the run.
#pragma once

#include <gtest/gtest.h>

#include "support/xvfb_server.h"

#include <cstdint>
#include <memory>
#include <vector>

class GlTestContext;

class SceneRun {
  public:
    // A screen of screenWidth x screenHeight and a drawing window of windowWidth x windowHeight
    // at its top-left corner. Sets the default settings and FrameCounter 0; change Settings
    // before start().
    SceneRun(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
    SceneRun(int screenWidth, int screenHeight)
        : SceneRun(screenWidth, screenHeight, screenWidth, screenHeight) {}
    ~SceneRun();

    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

    // Snapshot, context, setupScene and createScreenTexture, as a run starts.
    ::testing::AssertionResult start();
    // Frees what the run made: the pieces while the context lives, the context, the mesh.
    void end();

    // One drawFrame, then the back buffer (RGB, rows from the top).
    std::vector<std::uint8_t> drawAndRead();
    // The back buffer as it is.
    std::vector<std::uint8_t> read() const;

  private:
    XvfbServer server;
    int desktopWidth;
    int desktopHeight;
    int viewWidth;
    int viewHeight;
    std::unique_ptr<GlTestContext> context;
};

// One pixel of a read-back frame, 0 to 255 per channel; x from the left, y from the top.
struct FramePixel {
    int red, green, blue;
};
FramePixel framePixel(const std::vector<std::uint8_t>& frame, int frameWidth, int x, int y);
