// One frame: clear, camera transform, the effect's drawing and then its advance, the camera
// motion, the frame count and the swap.
#include "render/frame_driver.h"

#include "common/screen_size.h"
#include "explode/piece_list.h"
#include "explode/piece_motion.h"
#include "platform/wgl/wgl.h"
#include "render/camera_motion.h"
#include "settings/settings.h"
#include "wave/wave_heights.h"
#include "wave/wave_mesh.h"

#include <GL/gl.h>

namespace {

constexpr std::int32_t ExplodeMode = 0;

// The camera transform about the picture's centre: translation, rotations about X, Y and Z,
// zoom, then the picture's centre moved to the origin.
void applyCameraTransform() {
    const CameraTransform& camera = cameraTransform;
    glTranslatef(camera.translation.x, camera.translation.y, camera.translation.z);
    glRotatef(camera.rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(camera.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(camera.rotation.z, 0.0f, 0.0f, 1.0f);
    glScalef(camera.scale, camera.scale, camera.scale);
    glTranslatef(-static_cast<float>(screenWidth) * 0.5f, -static_cast<float>(screenHeight) * 0.5f,
                 0.0f);
}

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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    applyCameraTransform();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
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
