// SPDX-License-Identifier: MIT
// The PieceList and the creation of pieces within its bound.
#include "explode/piece_list.h"

#include <new>

// Owns pieces through raw pointers: newPiece checks the bound and returns an unlisted piece,
// append takes ownership, and the erasing methods delete what they drop.
PieceList pieceList;

PieceList::~PieceList() {
    destroyAll();
}

void PieceList::append(Piece* piece) {
    pieces.push_back(piece);
}

void PieceList::erase(std::size_t index) {
    delete pieces[index];
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
}

void PieceList::eraseWhere(bool (*shouldErase)(const Piece& piece)) {
    std::size_t kept = 0;
    for (Piece* piece : pieces) {
        if (shouldErase(*piece))
            delete piece;
        else
            pieces[kept++] = piece;
    }
    // With four pieces and the second erased, kept ends at 3; resize cuts the last slot, whose
    // pointer already moved down.
    pieces.resize(kept);
}

void PieceList::destroyAll() {
    for (Piece* piece : pieces)
        delete piece;
    pieces.clear();
}

Piece* newPiece() {
    if (pieceList.full())
        return nullptr;
    Piece* piece = new (std::nothrow) Piece;
    // Refused without a trail buffer, because recordTrailPosition writes to it unchecked.
    if (piece != nullptr && piece->trail == nullptr) {
        delete piece;
        return nullptr;
    }
    return piece;
}
