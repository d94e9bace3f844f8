// SPDX-License-Identifier: MIT
// One frame: the projection following the window's shape when it takes it, clear, camera transform,
// the effect's drawing and then its advance, the camera motion, the frame count and the swap.
#include "render/frame_driver.h"

#include "explode/piece_list.h"
#include "explode/piece_motion.h"
#include "platform/wgl/wgl.h"
#include "render/camera_motion.h"
#include "render/camera_transform.h"
#include "render/projection.h"
#include "settings/settings.h"
#include "wave/wave_heights.h"
#include "wave/wave_mesh.h"

#include <GL/gl.h>

namespace {

constexpr std::int32_t ExplodeMode = 0;

void drawExplode() {
    for (std::size_t k = 0; k < pieceList.size(); ++k)
        pieceList.at(k)->draw();
    updatePieces();
    explodeStep();
}

void drawWave() {
    drawWaveMesh();
    updateWaveHeights();
}

} // namespace

void drawFrame(HDC deviceContext) {
    followWindowShape();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pushCameraTransform();
    if (Settings.Mode == ExplodeMode)
        drawExplode();
    else
        drawWave();
    if (Settings.enableMovement != 0)
        advanceCameraMotion();
    glPopMatrix();
    glFlush();
    frameCounter = frameCounter + 1;
    wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE);
}
