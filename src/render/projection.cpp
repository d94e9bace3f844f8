// SPDX-License-Identifier: MIT
// The projection of setProjection and followWindowShape.
#include "render/projection.h"

#include "common/projection_shape.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// The fixed aspect, whatever the screen's or window's shape (in float, as the scene has always
// given it).
constexpr float FixedAspect = 640.0f / 480.0f;
constexpr double FieldOfViewDegrees = 120.0;
constexpr double NearPlane = 10.0;
constexpr double FarPlane = 10000.0;

// The viewport's width and height when the projection was last set.
GLint projectedWidth = 0;
GLint projectedHeight = 0;

// The viewport's width and height; zero without a current context.
void readViewport(GLint* width, GLint* height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    *width = viewport[2];
    *height = viewport[3];
}

double projectionAspect() {
    if (projectionShape == ProjectionShape::window && projectedWidth > 0 && projectedHeight > 0)
        return static_cast<double>(projectedWidth) / static_cast<double>(projectedHeight);
    return FixedAspect;
}

} // namespace

// The fixed shape asks nothing of the context: the scene's start-up makes the calls it always
// made.
void setProjection() {
    if (projectionShape == ProjectionShape::window)
        readViewport(&projectedWidth, &projectedHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FieldOfViewDegrees, projectionAspect(), NearPlane, FarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void followWindowShape() {
    if (projectionShape != ProjectionShape::window)
        return;
    GLint width = 0;
    GLint height = 0;
    readViewport(&width, &height);
    if (width != projectedWidth || height != projectedHeight)
        setProjection();
}
