// SPDX-License-Identifier: MIT
// A Piece's construction values and its destruction, which releases its display list and trail.
#include "explode/piece.h"

#include <GL/gl.h>

#include <new>

namespace {
// Where a trail slot that has not been recorded yet lies: far outside the visible scene.
constexpr Float3 TrailSentinel{-10000.0f, -10000.0f, 0.0f};
} // namespace

Piece::Piece()
    : cornerA(-1.0f, -1.0f, -1.0f), cornerB(1.0f, 1.0f, 1.0f), position(0.0f, 0.0f, 0.0f),
      angles(0.0f, 0.0f, 0.0f), angularVelocity(0.0f, 0.0f, 0.0f), damping(0.8f, 0.8f, 0.8f),
      velocity(0.0f, 0.0f, 0.0f), texCoords{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}},
      generation(0), exploded(false), resting(true), displayList(0),
      trail(new (std::nothrow) Float3[TrailLength]), trailLength(TrailLength), trailNext(0) {
    if (trail == nullptr) {
        trailLength = 0;
        return;
    }
    for (std::int32_t slot = 0; slot < trailLength; ++slot)
        trail[slot] = TrailSentinel;
}

Piece::~Piece() {
    if (displayList != 0) {
        glDeleteLists(displayList, 1);
        displayList = 0;
    }
    delete[] trail;
    trail = nullptr;
    trailLength = 0;
}
