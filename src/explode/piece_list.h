// The PieceList: the one process-wide list of all pieces, owning them in insertion order.
#pragma once

#include "explode/piece.h"

#include <cstddef>
#include <vector>

// The most pieces alive at once. Every grid up to 512 x 512 cells and the children of every
// preset fit many times over; beyond it a new piece counts as one that cannot be allocated, so
// absurd grids or child counts cost bounded time and memory (about 100 MB of pieces).
constexpr std::size_t MaxLivePieces = 262144;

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
