// SPDX-License-Identifier: MIT
// The camera's transform put into OpenGL at the start of each frame.
#include "render/camera_transform.h"

#include "common/screen_size.h"
#include "render/camera_motion.h"

#include <GL/gl.h>

void pushCameraTransform() {
    const CameraTransform& camera = cameraTransform;
    glPushMatrix();
    glTranslatef(camera.translation.x, camera.translation.y, camera.translation.z);
    glRotatef(camera.rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(camera.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(camera.rotation.z, 0.0f, 0.0f, 1.0f);
    glScalef(camera.scale, camera.scale, camera.scale);
    glTranslatef(-static_cast<float>(screenWidth) * 0.5f, -static_cast<float>(screenHeight) * 0.5f,
                 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
