// PLACEHOLDER: the explode effect replaces this file; until then the wall is empty.
#include "explode/piece.h"
#include "explode/piece_grid.h"
#include "explode/piece_list.h"
#include "explode/piece_motion.h"
#include "explode/spark_clouds.h"

// Stands in for the effect with a list that still owns and deletes its pieces, while building,
// moving and drawing them do nothing.
Piece::Piece() = default;
Piece::~Piece() = default;
void Piece::draw() {}

PieceList pieceList;
PieceList::~PieceList() { destroyAll(); }
void PieceList::append(Piece* piece) { pieces.push_back(piece); }
void PieceList::erase(std::size_t index) {
    delete pieces[index];
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
}
void PieceList::destroyAll() {
    for (Piece* piece : pieces)
        delete piece;
    // Dropping the deleted pointers lets the destructor call this again after an earlier call
    // without deleting a piece twice.
    pieces.clear();
}

void buildPieceGrid() {}
void updatePieces() {}
void explodeStep() {}
void buildSparkClouds() {}
void drawTrail(const Piece&) {}
