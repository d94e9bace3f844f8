// SPDX-License-Identifier: MIT
// One frame: the projection following the window's shape when it takes it, clear, camera
// transform, the effect's drawing and then its advance, the camera motion, the frame count and
// the swap. A frame that has begun is finished, however the run's end finds it, unless it holds
// many pieces: tens of thousands (each new one compiled into its display list as it is first
// drawn) take a second on a software renderer, and a run that begins to stop meanwhile breaks
// such a frame off; it is never shown.
#include "render/frame_driver.h"

#include "common/run_state.h"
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
// How many pieces are drawn between two looks at whether the run is being stopped, the first
// look coming after as many: a frame of no more (the default grid's, most of the presets') is
// always finished, and a larger one sees a stop within a few milliseconds of drawing.
constexpr std::size_t PiecesPerStopCheck = 1024;

// Draws the pieces and moves them on; false when the run began to stop first, with some pieces
// drawn and none moved.
bool drawExplode() {
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        if (k > 0 && k % PiecesPerStopCheck == 0 && runIsStopping())
            return false;
        pieceList.at(k)->draw();
    }
    updatePieces();
    explodeStep();
    return true;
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
    if (Settings.Mode == ExplodeMode && !drawExplode()) {
        glPopMatrix();
        return;
    }
    if (Settings.Mode != ExplodeMode)
        drawWave();
    if (Settings.enableMovement != 0)
        advanceCameraMotion();
    glPopMatrix();
    glFlush();
    frameCounter = frameCounter + 1;
    wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE);
}
