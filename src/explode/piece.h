// SPDX-License-Identifier: MIT
// A Piece of the explode effect: one textured box of the wall or one of its children, with its
// motion, its compiled display list and its spark trail.
#pragma once

#include "common/float3.h"

#include <cstdint>

constexpr std::int32_t TrailLength = 15;

class Piece {
  public:
    Piece();
    virtual ~Piece();

    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // Draws the trail (when flying and trails are on) and the box at the piece's position and
    // angles; compiles the box into displayList on the first call.
    void draw();

    // Compiles the box into displayList without drawing it; for a piece that has no list yet.
    void compile();

    Float3 cornerA;
    Float3 cornerB;
    Float3 position;
    Float3 angles;
    Float3 angularVelocity;
    Float3 damping;
    Float3 velocity;
    float texCoords[4][2]; // (s, t) of tc0 to tc3
    std::int32_t generation;
    bool exploded;
    bool resting;
    std::uint32_t displayList;
    Float3* trail;
    std::int32_t trailLength;
    std::int32_t trailNext;
};
