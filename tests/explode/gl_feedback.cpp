// SPDX-License-Identifier: MIT
#include "gl_feedback.h"

#include <cmath>
#include <cstddef>

namespace {
// Captures drawing as numbers instead of pixels: recordFeedback lets OpenGL fill a float buffer,
// then walks its tokens and turns them into primitives. setOrthographicView, called beforehand,
// gives window coordinates that map simply back to the box.
constexpr std::size_t FeedbackBufferFloats = 1 << 20;
// Position x, y, z, then four colour and four texture values: 11 floats. readVertex leaves out the
// last two, but the walk must still step over them.
constexpr std::size_t VertexFloats = 3 + 4 + 4;

FeedbackVertex readVertex(const float* values) {
    return {values[0], values[1], values[2], values[3], values[4],
            values[5], values[6], values[7], values[8]};
}
} // namespace

std::vector<FeedbackPrimitive> recordFeedback(const std::function<void()>& draw) {
    std::vector<float> buffer(FeedbackBufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> primitives;
    std::size_t at = 0;
    // OpenGL returns a negative count when the buffer overflowed; that gives an empty result, not
    // a partial one.
    const std::size_t end = used > 0 ? static_cast<std::size_t>(used) : 0;
    while (at < end) {
        const auto token = static_cast<GLenum>(std::lround(buffer[at++]));
        std::size_t count = 0;
        GLenum kind = token;
        switch (token) {
        case GL_POINT_TOKEN:
            count = 1;
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            count = 2;
            kind = GL_LINE_TOKEN;
            break;
        case GL_POLYGON_TOKEN:
            // A polygon carries its own vertex count, so a triangle takes 2 + 3 * 11 = 35 floats.
            count = static_cast<std::size_t>(std::lround(buffer[at++]));
            break;
        case GL_PASS_THROUGH_TOKEN:
            ++at;
            continue;
        default:
            // The length of another token's data is not known here, so the walk ends with what it
            // has.
            return primitives;
        }
        FeedbackPrimitive primitive{kind, {}};
        for (std::size_t v = 0; v < count; ++v, at += VertexFloats)
            primitive.vertices.push_back(readVertex(&buffer[at]));
        primitives.push_back(primitive);
    }
    return primitives;
}

void setOrthographicView(float left, float right, float bottom, float top, float depth) {
    glViewport(0, 0, static_cast<GLsizei>(right - left), static_cast<GLsizei>(top - bottom));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
