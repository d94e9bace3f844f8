// SPDX-License-Identifier: MIT
// Piece::draw: the piece's spark trail, then its lit, textured box at its position and angles.
// The box is compiled into a display list on the first draw (or ahead of it) and replayed
// afterwards.
#include "explode/piece.h"

#include "explode/spark_clouds.h"
#include "settings/settings.h"

#include <GL/gl.h>

namespace {
enum FaceNormal { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

constexpr float FaceNormals[6][3] = {{1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                     {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}};

// One vertex of the box: its texture coordinate (tc0 to tc3) and its corner (c0 to c7).
void emitVertex(const Piece& piece, const Float3 (&corners)[8], int texCoord, int corner) {
    glTexCoord2fv(piece.texCoords[texCoord]);
    const Float3& c = corners[corner];
    glVertex3f(c.x, c.y, c.z);
}

// Emits the box: the front face, then top, back and bottom as one strip, then left and right.
void emitBox(const Piece& piece) {
    const Float3& a = piece.cornerA;
    const Float3& b = piece.cornerB;
    const Float3 corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                               {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};

    glBegin(GL_QUAD_STRIP);
    glNormal3fv(FaceNormals[PlusZ]);
    emitVertex(piece, corners, 0, 0);
    emitVertex(piece, corners, 1, 1);
    emitVertex(piece, corners, 3, 3);
    emitVertex(piece, corners, 2, 2);
    glEnd();

    glBegin(GL_QUAD_STRIP);
    glNormal3fv(FaceNormals[PlusY]);
    emitVertex(piece, corners, 3, 3);
    emitVertex(piece, corners, 2, 2);
    glNormal3fv(FaceNormals[MinusZ]);
    emitVertex(piece, corners, 0, 7);
    emitVertex(piece, corners, 1, 6);
    glNormal3fv(FaceNormals[MinusY]);
    emitVertex(piece, corners, 3, 4);
    emitVertex(piece, corners, 2, 5);
    glNormal3fv(FaceNormals[PlusZ]);
    emitVertex(piece, corners, 0, 0);
    emitVertex(piece, corners, 1, 1);
    glEnd();

    glBegin(GL_QUADS);
    glNormal3fv(FaceNormals[MinusX]);
    emitVertex(piece, corners, 0, 3);
    emitVertex(piece, corners, 1, 7);
    emitVertex(piece, corners, 2, 4);
    emitVertex(piece, corners, 3, 0);
    glNormal3fv(FaceNormals[PlusX]);
    emitVertex(piece, corners, 0, 6);
    emitVertex(piece, corners, 1, 2);
    emitVertex(piece, corners, 2, 1);
    emitVertex(piece, corners, 3, 5);
    glEnd();
}
} // namespace

void Piece::draw() {
    glPushMatrix();
    if (!resting && Settings.useTrails != 0)
        drawTrail(*this);
    glTranslatef(position.x, position.y, position.z);
    glRotatef(angles.x, 1.0f, 0.0f, 0.0f);
    glRotatef(angles.y, 0.0f, 1.0f, 0.0f);
    glRotatef(angles.z, 0.0f, 0.0f, 1.0f);
    if (displayList != 0) {
        glCallList(displayList);
    } else {
        displayList = glGenLists(1);
        glNewList(displayList, GL_COMPILE_AND_EXECUTE);
        emitBox(*this);
        glEndList();
    }
    glPopMatrix();
}

void Piece::compile() {
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    emitBox(*this);
    glEndList();
}
