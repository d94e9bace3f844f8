// SPDX-License-Identifier: MIT
// The scene set-up of a run: screen size, wave centre, seed, both effects' geometry, the camera
// motion, the projection and the fixed state, light and material that every frame relies on.
#include "render/scene.h"

#include "common/random.h"
#include "common/screen_size.h"
#include "common/wave_centre.h"
#include "explode/piece_grid.h"
#include "explode/spark_clouds.h"
#include "platform/gdi/gdi.h"
#include "platform/scrnsave/scrnsave.h"
#include "render/camera_motion.h"
#include "render/projection.h"
#include "wave/wave_mesh.h"

#include <GL/gl.h>

namespace {

constexpr GLfloat LightPosition[] = {0.0f, 0.0f, 1.0f, 1.0f}; // in eye coordinates
constexpr GLfloat LightAmbient[] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat LightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat LightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat MaterialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat MaterialShininess[] = {50.0f};
constexpr GLfloat MaterialEmission[] = {0.0f, 0.0f, 0.0f, 1.0f};

void measureScreen() {
    RECT desktop = {0, 0, 0, 0};
    GetWindowRect(GetDesktopWindow(), &desktop);
    screenWidth = desktop.right;
    screenHeight = desktop.bottom;
    OffsetX = static_cast<float>(screenWidth / 2);
    OffsetY = static_cast<float>(screenHeight / 2);
}

void setFixedState() {
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // The camera's scale would otherwise change the length of the normals.
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
}

// One white point light just behind the eye, given while the model-view matrix is the identity
// so that it stays with the viewer; a shiny material whose ambient and diffuse colours follow
// the current colour.
void setLightAndMaterial() {
    glLightfv(GL_LIGHT0, GL_POSITION, LightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MaterialSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, MaterialShininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, MaterialEmission);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

} // namespace

void setupScene() {
    measureScreen();
    seedRandom(scrnsaveRunSeed());
    buildWaveMesh();
    buildPieceGrid();
    buildSparkClouds();
    setupCameraMotion();
    setProjection();
    glLoadIdentity();
    cameraTransform = RestingCamera;
    setFixedState();
    setLightAndMaterial();
}
