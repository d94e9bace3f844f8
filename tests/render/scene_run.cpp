// SPDX-License-Identifier: MIT
#include "scene_run.h"

#include "capture/capture.h"
#include "explode/piece_list.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "settings/settings.h"
#include "wave/wave_mesh.h"

#include "support/gl_test_context.h"
#include "support/quadrant_desktop.h"

#include <cstdlib>

// Carries one run from desktop snapshot to teardown inside the test process. Settings, the frame
// counter, pieces, mesh and screen image are globals shared with the drawing code, so runs must
// not overlap. start() has to succeed before drawAndRead() or read(), which both dereference the
// context it makes.
SceneRun::SceneRun(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
    : server(screenWidth, screenHeight), desktopWidth(screenWidth), desktopHeight(screenHeight),
      viewWidth(windowWidth), viewHeight(windowHeight) {
    setDefaultSettings();
    frameCounter = 0;
}

SceneRun::~SceneRun() {
    // Also cleans up after a start() that returned early; following an explicit end(), the context
    // is already null.
    end();
}

::testing::AssertionResult SceneRun::start() {
    ::testing::AssertionResult desktop = showQuadrantPicture(server, desktopWidth, desktopHeight);
    if (!desktop)
        return desktop;
    setenv("DISPLAY", server.display().c_str(), 1);
    // The snapshot comes first: the test's window would otherwise cover the desktop.
    captureDesktop();
    context = std::make_unique<GlTestContext>(viewWidth, viewHeight, server.display());
    if (!context->ready())
        return ::testing::AssertionFailure() << context->failure();
    setupScene();
    createScreenTexture();
    return ::testing::AssertionSuccess();
}

void SceneRun::end() {
    pieceList.destroyAll();
    context.reset();
    releaseWaveMesh();
    // Matters when start() fails at the context, with the snapshot taken but not yet uploaded.
    releaseScreenImage();
}

std::vector<std::uint8_t> SceneRun::drawAndRead() {
    drawFrame(nullptr);
    return context->readBackBuffer();
}

std::vector<std::uint8_t> SceneRun::read() const {
    return context->readBackBuffer();
}

FramePixel framePixel(const std::vector<std::uint8_t>& frame, int frameWidth, int x, int y) {
    // Three bytes per pixel, row by row: width 4, x 1, y 2 gives (2 * 4 + 1) * 3 = 27. x and y
    // must lie inside the frame.
    const std::size_t i = (static_cast<std::size_t>(y) * frameWidth + x) * 3;
    return {frame[i], frame[i + 1], frame[i + 2]};
}
