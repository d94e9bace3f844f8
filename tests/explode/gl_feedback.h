// SPDX-License-Identifier: MIT
// Records what a piece of drawing code sends down the OpenGL pipeline, through feedback mode:
// the points and polygons that survive clipping and culling, with window coordinates, colours
// and texture coordinates.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <vector>

struct FeedbackVertex {
    float x, y, z;
    float red, green, blue, alpha;
    float s, t;
};

struct FeedbackPrimitive {
    GLenum kind; // GL_POINT_TOKEN, GL_LINE_TOKEN or GL_POLYGON_TOKEN
    std::vector<FeedbackVertex> vertices;
};

// Runs draw in feedback mode (3D, colour and texture) and returns the primitives it produced.
std::vector<FeedbackPrimitive> recordFeedback(const std::function<void()>& draw);

// An orthographic view of the box left..right x bottom..top x -depth..depth whose viewport is
// as many pixels as the box is wide and high, so that window x = x - left, window y = y - bottom.
void setOrthographicView(float left, float right, float bottom, float top, float depth);

// The eye z of a vertex recorded under setOrthographicView with that depth.
inline float orthographicZ(const FeedbackVertex& vertex, float depth) {
    return depth * (1.0f - 2.0f * vertex.z);
}
