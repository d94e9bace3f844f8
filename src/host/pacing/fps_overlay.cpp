// SPDX-License-Identifier: MIT
// Implements the frame-rate text: 5 x 7 glyphs drawn as filled squares in a pixel-exact
// orthographic projection, inside a push and pop of all attributes and both matrices.
#include "host/pacing/fps_overlay.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;
constexpr int DotPixels = 2; // each dot of a glyph is a square of this many pixels a side
constexpr int GlyphAdvance = (GlyphColumns + 1) * DotPixels;
constexpr int MarginPixels = 4; // from the corner to the box, and from the box to the text

struct Glyph {
    char character;
    unsigned char rows[GlyphRows]; // top row first; bit 4 is the leftmost column
};

constexpr Glyph glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

const Glyph* findGlyph(char character) {
    for (const Glyph& glyph : glyphs) {
        if (glyph.character == character)
            return &glyph;
    }
    return nullptr;
}

// Fills the dots of text with its bottom-left corner at (left, bottom), in pixels.
void drawText(const char* text, int left, int bottom) {
    glBegin(GL_QUADS);
    for (int index = 0; text[index] != '\0'; ++index) {
        const Glyph* glyph = findGlyph(text[index]);
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < GlyphColumns; ++column) {
                if ((glyph->rows[row] & (0x10 >> column)) == 0)
                    continue;
                const int x = left + index * GlyphAdvance + column * DotPixels;
                const int y = bottom + (GlyphRows - 1 - row) * DotPixels;
                glVertex2i(x, y);
                glVertex2i(x + DotPixels, y);
                glVertex2i(x + DotPixels, y + DotPixels);
                glVertex2i(x, y + DotPixels);
            }
        }
    }
    glEnd();
}

void setPlainState() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

} // namespace

void fpsOverlayDraw(double framesPerSecond) {
    char text[32];
    if (framesPerSecond < 0)
        std::snprintf(text, sizeof text, "FPS: --");
    else
        std::snprintf(text, sizeof text, "FPS: %.1f", framesPerSecond);
    const int textWidth = static_cast<int>(std::strlen(text)) * GlyphAdvance - DotPixels;
    const int textHeight = GlyphRows * DotPixels;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    setPlainState();

    glColor3f(0, 0, 0);
    glRecti(MarginPixels, MarginPixels, MarginPixels * 3 + textWidth,
            MarginPixels * 3 + textHeight);
    glColor3f(1, 1, 1);
    drawText(text, MarginPixels * 2, MarginPixels * 2);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
