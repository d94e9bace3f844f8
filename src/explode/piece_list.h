// SPDX-License-Identifier: MIT
// The PieceList: the one process-wide list of all pieces, owning them in insertion order.
#pragma once

#include "explode/piece.h"

#include <cstddef>
#include <vector>

// The most pieces alive at once. The presets peak at 1600 pieces; grids up to 256 x 128 cells
// with two children a piece, or up to ten children a piece on the presets' grids, peak below
// 35000. Beyond the bound a new piece counts as one that cannot be allocated, so that absurd
// grids or child counts cost bounded memory (about 150 MB with every piece drawn) and frames
// that still end in a fraction of a second.
constexpr std::size_t MaxLivePieces = 65536;

class PieceList {
  public:
    PieceList() = default;
    ~PieceList();

    PieceList(const PieceList&) = delete;
    PieceList& operator=(const PieceList&) = delete;

    void append(Piece* piece);
    // Destroys the piece at index and closes the gap, keeping the order of the rest.
    void erase(std::size_t index);
    // Destroys, front to back, every piece for which shouldErase is true and closes the gaps,
    // keeping the order of the rest; one pass over the list.
    void eraseWhere(bool (*shouldErase)(const Piece& piece));
    std::size_t size() const { return pieces.size(); }
    bool full() const { return pieces.size() >= MaxLivePieces; }
    Piece* at(std::size_t index) const { return pieces[index]; }
    // Destroys every piece in list order and leaves the list empty.
    void destroyAll();

  private:
    std::vector<Piece*> pieces;
};

extern PieceList pieceList;

// A new piece with its construction values, not yet in the list; nullptr when the list already
// holds MaxLivePieces or memory has run out, and the caller skips that piece.
Piece* newPiece();
