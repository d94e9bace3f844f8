// SPDX-License-Identifier: MIT
// The motion of flying pieces and the explode step of every Mode 0 frame: launches from the
// wall, children of finished pieces, removal, and a fresh wall once the list is empty.
#include "explode/piece_motion.h"

#include "common/random.h"
#include "common/run_state.h"
#include "explode/piece_grid.h"
#include "explode/piece_list.h"
#include "settings/settings.h"

#include <cstdint>

namespace {
// A velocity component strictly between -VelocityDeadBand and VelocityDeadBand stops.
constexpr float VelocityDeadBand = 0.05f;
// Pieces of a later generation are removed before they are ever drawn.
constexpr std::int32_t MaxGeneration = 3;
// How many children are made between two looks at whether the run is being stopped, the first
// look coming after as many: a huge genChildren fills the list with tens of thousands in one
// step, while a step of fewer is always finished.
constexpr std::size_t ChildrenPerStopCheck = 1024;

// Speeds in pixels per frame: z from -30 to 69, x and y from -30 to 29.
constexpr int LaunchDepthSpeeds = 100;
constexpr int LaunchSideSpeeds = 60;
constexpr int LaunchSpeedOffset = 30;
// Turning rates from -5.0 to 4.9 degrees per frame, in steps of 0.1.
constexpr int LaunchTurnSteps = 100;
constexpr double LaunchTurnStep = 0.1;
constexpr double LaunchTurnOffset = 5.0;

float launchSpeed(int speeds) {
    return static_cast<float>(randomModulo(speeds) - LaunchSpeedOffset);
}

float launchTurnRate() {
    return static_cast<float>(randomModulo(LaunchTurnSteps) * LaunchTurnStep - LaunchTurnOffset);
}

// Sets the piece flying with random launch values: six draws, in this order.
void launch(Piece& piece) {
    piece.exploded = true;
    piece.velocity.z = launchSpeed(LaunchDepthSpeeds);
    piece.velocity.y = launchSpeed(LaunchSideSpeeds);
    piece.velocity.x = launchSpeed(LaunchSideSpeeds);
    piece.angularVelocity.z = launchTurnRate();
    piece.angularVelocity.y = launchTurnRate();
    piece.angularVelocity.x = launchTurnRate();
    piece.resting = false;
}

void recordTrailPosition(Piece& piece) {
    piece.trail[piece.trailNext] = piece.position;
    piece.trailNext += 1;
    if (piece.trailNext == piece.trailLength)
        piece.trailNext = 0;
}

void applyDeadBand(float& component) {
    if (component > -VelocityDeadBand && component < VelocityDeadBand)
        component = 0.0f;
}

void movePiece(Piece& piece) {
    if (Settings.useTrails != 0)
        recordTrailPosition(piece);
    applyDeadBand(piece.velocity.x);
    applyDeadBand(piece.velocity.y);
    applyDeadBand(piece.velocity.z);
    if (piece.velocity.x == 0.0f && piece.velocity.y == 0.0f && piece.velocity.z == 0.0f)
        piece.resting = true;
    piece.velocity = piece.velocity * piece.damping;
    piece.position += piece.velocity;
    piece.angles += piece.angularVelocity;
}

bool isFinished(const Piece& piece) {
    return piece.exploded && piece.resting;
}

bool isGone(const Piece& piece) {
    return isFinished(piece) || piece.generation > MaxGeneration;
}

// Each wall piece launches with probability about 1 / (pieces in the wall): one draw each.
void launchFromWall() {
    const std::size_t count = pieceList.size();
    std::size_t explodedCount = 0;
    for (std::size_t k = 0; k < count; ++k)
        explodedCount += pieceList.at(k)->exploded ? 1 : 0;
    const int inWall = static_cast<int>(count - explodedCount);
    for (std::size_t k = 0; k < count; ++k) {
        Piece& piece = *pieceList.at(k);
        if (!piece.exploded && randomModulo(inWall) == 0)
            launch(piece);
    }
}

// A half-size copy of the parent, one generation on, flying off from where the parent stopped.
// Returns false when it cannot be made.
bool appendChild(const Piece& parent) {
    Piece* child = newPiece();
    if (child == nullptr)
        return false;
    child->generation = parent.generation + 1;
    child->position = parent.position;
    child->cornerA = parent.cornerA * Float3(0.5f, 0.5f, 0.5f);
    child->cornerB = parent.cornerB * Float3(0.5f, 0.5f, 0.5f);
    for (int corner = 0; corner < 4; ++corner) {
        child->texCoords[corner][0] = parent.texCoords[corner][0];
        child->texCoords[corner][1] = parent.texCoords[corner][1];
    }
    launch(*child);
    pieceList.append(child);
    return true;
}

// Every finished piece in the list before this step gets genChildren children at the end.
void appendChildren() {
    const std::int32_t childCount = Settings.genChildren;
    if (childCount <= 0)
        return;
    const std::size_t parents = pieceList.size();
    for (std::size_t k = 0; k < parents; ++k) {
        const Piece& parent = *pieceList.at(k);
        if (!isFinished(parent))
            continue;
        // A child that cannot be made means a full list (or no memory): every further child of
        // this step would be skipped as well. The children made so far are in the list, where
        // the run's end destroys them.
        for (std::int32_t child = 0; child < childCount; ++child) {
            const std::size_t made = pieceList.size() - parents;
            if (made > 0 && made % ChildrenPerStopCheck == 0 && runIsStopping())
                return;
            if (!appendChild(parent))
                return;
        }
    }
}
} // namespace

void updatePieces() {
    const std::size_t count = pieceList.size();
    for (std::size_t k = 0; k < count; ++k) {
        Piece& piece = *pieceList.at(k);
        if (!piece.resting)
            movePiece(piece);
    }
}

void explodeStep() {
    launchFromWall();
    appendChildren();
    pieceList.eraseWhere(isGone);
    if (pieceList.size() == 0)
        buildPieceGrid();
}
